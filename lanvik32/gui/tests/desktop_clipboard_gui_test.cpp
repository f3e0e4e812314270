// What the library copies reaches the desktop's clipboard, as another program (xclip) reads it
// on the test's own display: text as UTF8_STRING, pictures and metafiles as image/png. The
// metafiles are the image engine's fixtures (tools/make_metafiles.py).
#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/frame.h>
#include <wx/mstream.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "hgtest/test_root.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/device_context.h"
#include "platform/gui/desktop_clipboard.h"
#include "platform/gui/rich_text_child.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/rich_edit_messages.h"
#include "platform/kernel/window_messages.h"

namespace lanvik32 {
namespace {

std::optional<std::string> DesktopClipboard(const char* target) {
  return hgtest::RunDisplayTool({"xclip", "-o", "-selection", "clipboard", "-t", target});
}

wxImage DesktopPicture() {
  const std::optional<std::string> png = DesktopClipboard("image/png");
  if (!png) return {};
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream stream(png->data(), png->size());
  return wxImage(stream, wxBITMAP_TYPE_PNG);
}

std::string Colour(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)).GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
}

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 4 x 2 picture of 8 bits with a table of three colours, bottom row first as stored: the top
// row shows red, green, blue, red; the bottom row blue throughout.
std::string EightBitBmp() {
  const std::uint32_t table[] = {0xFF0000, 0x00FF00, 0x0000FF};
  const unsigned char rows[2][4] = {{2, 2, 2, 2}, {0, 1, 2, 0}};
  std::string pixels;
  for (const auto& row : rows) pixels.append(reinterpret_cast<const char*>(row), 4);
  const std::uint32_t offset = 14 + 40 + 3 * 4;
  std::string file = "BM";
  PutLittleEndian(file, offset + static_cast<std::uint32_t>(pixels.size()), 4);
  PutLittleEndian(file, 0, 4);
  PutLittleEndian(file, offset, 4);
  for (const std::uint32_t field : {40u, 4u, 2u}) PutLittleEndian(file, field, 4);
  PutLittleEndian(file, 1, 2);
  PutLittleEndian(file, 8, 2);
  for (const std::uint32_t field : {0u, static_cast<std::uint32_t>(pixels.size()), 2835u, 2835u, 3u, 3u})
    PutLittleEndian(file, field, 4);
  for (const std::uint32_t colour : table) PutLittleEndian(file, colour, 4);
  return file + pixels;
}

class DesktopClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hgtest::HaveProgram("xclip")) GTEST_SKIP() << "xclip is not installed";
    block_ = LANVIK32Init(nullptr);
    ASSERT_NE(block_, nullptr);
    platform::InstallDesktopClipboard();
    folder_ = hgtest::MakeTempDir("clipboard");
  }
  void TearDown() override { platform::RemoveDesktopClipboard(); }

  std::string Put(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  ViewerSettingsBlock* block_ = nullptr;
  std::string folder_;
};

TEST_F(DesktopClipboardTest, ACopiedTextFileReachesTheDesktopAsText) {
  block_->CurrentTypeCode = 0;
  // The last byte gives way to the terminating zero; a zero byte inside arrives as a blank.
  ASSERT_EQ(MyClipFile(Put("notes.txt", std::string("caf\xC3\xA9 au\0lait.", 14)).c_str()), 1);
  EXPECT_EQ(DesktopClipboard("UTF8_STRING"), "caf\xC3\xA9 au lait");
}

TEST_F(DesktopClipboardTest, ACopiedPictureReachesTheDesktopAsPngWithItsOwnPixels) {
  block_->CurrentTypeCode = 201;
  ASSERT_EQ(MyClipFile(Put("small.bmp", EightBitBmp()).c_str()), 1);
  const wxImage picture = DesktopPicture();
  ASSERT_TRUE(picture.IsOk());
  ASSERT_EQ(picture.GetSize(), wxSize(4, 2));
  const struct {
    int x, y;
    const char* colour;
  } pixels[] = {{0, 0, "#FF0000"}, {1, 0, "#00FF00"}, {2, 0, "#0000FF"}, {3, 0, "#FF0000"}, {0, 1, "#0000FF"}, {3, 1, "#0000FF"}};
  for (const auto& p : pixels) EXPECT_EQ(Colour(picture, p.x, p.y), p.colour) << p.x << "," << p.y;

  // A later copy of text replaces the picture on the desktop too.
  block_->CurrentTypeCode = 0;
  ASSERT_EQ(MyClipFile(Put("after.txt", "after!").c_str()), 1);
  EXPECT_EQ(DesktopClipboard("UTF8_STRING"), "after");
  EXPECT_FALSE(DesktopClipboard("image/png"));
}

TEST_F(DesktopClipboardTest, ARichTextPreviewCopiesItsSelectionToTheDesktop) {
  wxFrame frame(nullptr, wxID_ANY, "rich text");
  const platform::HWND edit = platform::MakeRichTextChild(platform::WindowHandleOf(&frame), 1);
  ASSERT_NE(edit, 0u);
  const char* text = "premi\xC3\xA8re ligne";
  platform::SendMessage(edit, platform::WM_SETTEXT, 0, reinterpret_cast<platform::LPARAM>(text));
  platform::CHARRANGE word{0, 9};  // bytes of "première"
  platform::SendMessage(edit, platform::EM_EXSETSEL, 0, reinterpret_cast<platform::LPARAM>(&word));
  platform::SendMessage(edit, platform::WM_COPY, 0, 0);
  EXPECT_EQ(DesktopClipboard("UTF8_STRING"), "premi\xC3\xA8re");
}

TEST_F(DesktopClipboardTest, ACopiedMetafileReachesTheDesktopDrawnAtItsOwnSize) {
  const platform::ScreenMetrics screen = platform::GetScreenMetrics();
  for (const auto& [file, type] : {std::pair{"shapes.wmf", 21}, std::pair{"shapes.emf", 22}}) {
    block_->CurrentTypeCode = static_cast<std::uint16_t>(type);
    ASSERT_EQ(MyClipFile((std::string(HG_METAFILE_FIXTURES) + "/" + file).c_str()), 1) << file;
    const wxImage drawing = DesktopPicture();
    ASSERT_TRUE(drawing.IsOk()) << file;
    EXPECT_EQ(drawing.GetSize(), wxSize(screen.width, screen.height)) << file;
    // The fixtures' scene over the whole picture (in thousandths across, five hundredths down):
    // the rectangle's inside, the triangle, and an empty corner.
    const struct {
      int x, y;
      const char* colour;
    } probes[] = {{250, 150, "#FF0000"}, {250, 400, "#00C000"}, {20, 20, "#FFFFFF"}};
    for (const auto& p : probes)
      EXPECT_EQ(Colour(drawing, p.x * drawing.GetWidth() / 1000, p.y * drawing.GetHeight() / 500), p.colour)
          << file << " at " << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace lanvik32
