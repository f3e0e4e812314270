// The font viewer without a display: full names read from TrueType name tables, the samples'
// extent following the size steps, and the font table left as it was on every path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/preview_state_window.h"
#include "hgtest/test_root.h"
#include "lanvik32/documents/font_viewer.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/fonts.h"
#include "platform/draw/window_dc.h"
#include "platform/kernel/window_handles.h"

namespace lanvik32 {
namespace {

constexpr const char* kProbeFamily = "Harrowprobe Sans";

std::vector<std::string> InstalledFamilies() {
  std::vector<std::string> families;
  const platform::HDC dc = platform::GetDC(0);
  platform::EnumFontFamilies(
      dc, nullptr,
      [](const platform::LOGFONT* font, const platform::TEXTMETRIC*, platform::DWORD, platform::LPARAM data) {
        reinterpret_cast<std::vector<std::string>*>(data)->push_back(font->lfFaceName);
        return 1;
      },
      reinterpret_cast<platform::LPARAM>(&families));
  platform::ReleaseDC(0, dc);
  return families;
}

TEST(FontViewer, FullNamesFromTrueTypeNameTables) {
  const std::string folder = hgtest::MakeTempDir();
  const std::string probe = hgtest::ReadFile(hgtest::DataPath("harrowprobe.ttf"));
  hgtest::WriteFile(folder + "/cut.ttf", probe.substr(0, 100));
  hgtest::WriteFile(folder + "/text.ttf", "not a font at all");
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // Windows names only (UTF-16, read by their low bytes); the system's DejaVu with Macintosh
  // names first; a bitmap font and files without a reachable name table.
  const std::vector<std::pair<std::string, std::string>> cases = {{hgtest::DataPath("harrowprobe.ttf"), kProbeFamily},
                                                                  {dejavu, "DejaVu Sans"},
                                                                  {hgtest::DataPath("harrowbit.fon"), ""},
                                                                  {folder + "/cut.ttf", ""},
                                                                  {folder + "/text.ttf", ""},
                                                                  {folder + "/missing.ttf", ""}};
  for (const auto& [path, expected] : cases) {
    std::string name;
    EXPECT_EQ(ReadTrueTypeFullName(path, name), expected.empty() ? 0 : 1) << path;
    EXPECT_EQ(name, expected) << path;
  }
}

class FontSamples : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(LANVIK32Init(nullptr), nullptr);
    window_ = platform::CreateMessageTarget([](auto...) { return platform::LRESULT{0}; });
    state_ = AttachPreviewState(window_);
    ASSERT_NE(state_, nullptr);
  }
  void TearDown() override {
    FreePreviewState(window_);
    platform::DestroyMessageTarget(window_);
  }
  // The samples' width and bottom.
  std::pair<int, int> Draw(const std::string& path, int zoomStep) {
    state_->ZoomStep = zoomStep;
    state_->SheetFirstColumn = 0;
    state_->SheetFirstRow = 0;
    EXPECT_EQ(DisplayFont(window_, path.c_str()), 1) << path;
    return {state_->SheetFirstColumn, state_->SheetFirstRow};
  }

  platform::HWND window_ = 0;
  PreviewState* state_ = nullptr;
};

TEST_F(FontSamples, SizeStepsGrowTheSamplesAndTheFontLeavesTheTable) {
  const std::vector<std::string> before = InstalledFamilies();
  ASSERT_EQ(std::count(before.begin(), before.end(), kProbeFamily), 0);
  const std::string path = hgtest::DataPath("harrowprobe.ttf");
  const auto [width, bottom] = Draw(path, 0);
  const auto [widerWidth, lowerBottom] = Draw(path, 4);
  EXPECT_GT(width, 0);
  EXPECT_GT(widerWidth, width);
  // Three lines, each about 4 units taller.
  EXPECT_GE(lowerBottom - bottom, 9);
  EXPECT_EQ(InstalledFamilies(), before);

  // A bitmap font has no TrueType name: its file name is the face, which the table knows while
  // the file is in it.
  const auto [bitmapWidth, bitmapBottom] = Draw(hgtest::DataPath("harrowbit.fon"), 0);
  EXPECT_GT(bitmapWidth, 0);
  EXPECT_GE(bitmapBottom, 16 + 3 * 12) << "three sample lines";
  EXPECT_EQ(InstalledFamilies(), before);

  // A file the table refuses, named like no installed font: the format error instead of
  // samples, and the table unchanged.
  const std::string folder = hgtest::MakeTempDir();
  hgtest::WriteFile(folder + "/Zzyzx Broken.ttf", "not a font at all");
  const auto [errorWidth, errorBottom] = Draw(folder + "/Zzyzx Broken.ttf", 0);
  EXPECT_GT(errorWidth, 0);
  EXPECT_LT(errorBottom, bottom);
  EXPECT_EQ(InstalledFamilies(), before);
}

}  // namespace
}  // namespace lanvik32
