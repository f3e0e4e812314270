// Cursors: icotool --cursor makes .cur files of one solid colour each; an animated cursor is put
// together here from two of them (RIFF "ACON" with a frame list and a step sequence).
#include "lanvik32/image/cursor_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/preview_state_window.h"
#include "hgtest/test_root.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/window_surface.h"
#include "platform/kernel/window_handles.h"

namespace lanvik32 {
namespace {

using hgtest::ShellQuote;

// Builds one RIFF chunk: the id, a 32-bit length, the body. The length counts the body alone, so a
// 3-byte body is stored as length 3 followed by 4 bytes, the last of them the padding that keeps
// the next chunk on an even offset.
std::string Chunk(const std::string& id, const std::string& body) {
  std::string chunk = id;
  const auto size = static_cast<std::uint32_t>(body.size());
  chunk.append(reinterpret_cast<const char*>(&size), 4);
  chunk += body;
  if (body.size() % 2 != 0) chunk += '\0';
  return chunk;
}

class CursorFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip leaves SetUp here but TearDown still runs, which is why window_ starts as 0 and is
    // tested there before use.
    for (const char* peer : {"icotool", "pnmtopng"})
      if (!hgtest::HaveProgram(peer)) GTEST_SKIP() << peer << " is not installed";
    ASSERT_NE(LANVIK32Init(nullptr), nullptr);
    folder_ = hgtest::MakeTempDir("cursor");
    window_ = platform::CreateMessageTarget(
        [](platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) -> platform::LRESULT { return 0; });
    ASSERT_TRUE(platform::SetWindowSurfaceSize(window_, 64, 64));
  }
  void TearDown() override {
    if (window_ != 0) {
      // The preview state is found by its window handle, so it is released while the window still
      // exists.
      FreePreviewState(window_);
      platform::DestroyMessageTarget(window_);
    }
    DetachLibrary();
  }
  // A 16-pixel cursor of one colour; with `storedAsPng` its image is kept as PNG (icotool -r).
  std::string MakeCursor(const std::string& name, const std::string& rgb, bool storedAsPng = false) {
    std::string ppm = "P6\n16 16\n255\n";
    // rgb has to be exactly three bytes, or the 256 pixels no longer match the 16 x 16 header.
    for (int i = 0; i < 256; ++i) ppm += rgb;
    hgtest::WriteFile(folder_ + "/" + name + ".ppm", ppm);
    const std::string cur = folder_ + "/" + name + ".cur";
    // EXPECT, because ASSERT cannot be used in a function that returns a value. After a failure
    // the path is returned all the same.
    EXPECT_EQ(hgtest::RunShell("pnmtopng " + ShellQuote(folder_ + "/" + name + ".ppm") + " > " +
                               ShellQuote(folder_ + "/" + name + ".png") + " && icotool -c --cursor -X 1 -Y 1 -o " +
                               ShellQuote(cur) + (storedAsPng ? " -r " : " ") +
                               ShellQuote(folder_ + "/" + name + ".png")),
              0);
    return cur;
  }
  std::uint32_t Shown() {
    const platform::WindowSurfaceImage image = platform::CopyWindowSurface(window_, platform::RECT{8, 8, 9, 9});
    // No 24-bit colour equals 0xFFFFFFFF, so an empty copy of the surface fails every colour
    // comparison.
    return image.pixels.empty() ? 0xFFFFFFFF : image.pixels[0];
  }

  std::string folder_;
  platform::HWND window_ = 0;
};

TEST_F(CursorFileTest, StaticCursorIsDrawnAndAnimatedOneStepsPerCall) {
  // The explicit length keeps the zero bytes of the colour; the bare literal would end after \xFF.
  const std::string red = MakeCursor("red", std::string("\xFF\x00\x00", 3));
  const std::string blue = MakeCursor("blue", std::string("\x00\x00\xFF", 3));
  ASSERT_EQ(DisplayCur(window_, red), 1);
  EXPECT_EQ(Shown(), 0xFF0000u);
  const std::string green = MakeCursor("green", std::string("\x00\xFF\x00", 3), true);
  // The image data of a one-image .cur starts at byte 22, after a 6-byte header and one 16-byte
  // directory entry. This proves that the PNG path is really what gets tested.
  ASSERT_EQ(hgtest::ReadFile(green).substr(22, 4), "\x89PNG");
  ASSERT_EQ(DisplayCur(window_, green), 1);
  EXPECT_EQ(Shown(), 0x00FF00u);

  // Two frames shown in the order blue, red, red.
  std::string anih(36, '\0');
  // Three little-endian 32-bit frame numbers, 1, 0, 0: the second icon of the list (blue), then
  // the first (red) twice.
  const std::string sequence = std::string("\1\0\0\0\0\0\0\0\0\0\0\0", 12);
  const std::string body = "ACON" + Chunk("anih", anih) +
                           Chunk("LIST", "fram" + Chunk("icon", hgtest::ReadFile(red)) + Chunk("icon", hgtest::ReadFile(blue))) +
                           Chunk("seq ", sequence);
  const std::string ani = folder_ + "/steps.ani";
  hgtest::WriteFile(ani, Chunk("RIFF", body));
  PreviewState* state = AttachPreviewState(window_);
  ASSERT_NE(state, nullptr);
  state->TypeCode = 3;
  // The fourth call goes past the three steps and has to start over with blue.
  for (const std::uint32_t expected : {0x0000FFu, 0xFF0000u, 0xFF0000u, 0x0000FFu}) {
    ASSERT_EQ(DisplayCur(window_, ani), 1);
    EXPECT_EQ(Shown(), expected);
  }
  // The position counts calls and is not wrapped: it is 4 here, although the step last shown was
  // the first.
  EXPECT_EQ(state->MediaPosition, 4u);

  const std::string whole = hgtest::ReadFile(ani);
  // The "seq " chunk takes 20 bytes (8 of header, 12 of data), so losing 40 also cuts 20 off the
  // end of the frame list, while the sizes stored in front still promise the whole file.
  hgtest::WriteFile(folder_ + "/cut.ani", whole.substr(0, whole.size() - 40));
  EXPECT_EQ(DisplayCur(window_, folder_ + "/cut.ani"), 0);
  EXPECT_EQ(DisplayCur(window_, folder_ + "/missing.cur"), 0);
}

}  // namespace
}  // namespace lanvik32
