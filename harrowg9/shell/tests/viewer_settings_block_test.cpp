// The settings block the start-up makes and hands to the viewer library.
#include "harrowg9/shell/viewer_settings_block.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/preview_classifier.h"
#include "common/preview_host.h"
#include "harrowg9/core/preview_options.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/dialogs/config_preview_page.h"
#include "hgtest/test_root.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/device_context.h"
#include "platform/draw/gdi_objects.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

// Gives the tests the program's registry names and a screen whose two resolutions differ, 144
// across and 120 down, so that swapped axes, or a font height taken from the wrong one, show up in
// the expected numbers.
class ViewerSettingsBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key and the profile name are set before a test body runs, because the tests store their
    // options through the profile calls.
    platform::SetRegistryKey("Brindlecot");
    platform::SetProfileName("Harrowgleam\\9.00");
    platform::ScreenMetrics metrics;
    metrics.dpiX = 144;
    metrics.dpiY = 120;
    platform::SetScreenMetrics(metrics);
  }
  // Default-made metrics go back, so the uneven resolution does not reach a test that runs later.
  void TearDown() override { platform::SetScreenMetrics(platform::ScreenMetrics{}); }
};

TEST_F(ViewerSettingsBlockTest, ScreenDepthRoundsUpToAColourClass) {
  // 15 and 16 bits lie above 8 and so land in class 24; 32 is the one depth here that comes out
  // smaller than it went in.
  const struct {
    int bits;
    std::uint16_t depth;
  } cases[] = {{1, 1}, {4, 4}, {8, 8}, {15, 24}, {16, 24}, {24, 24}, {32, 24}};
  for (const auto& c : cases) {
    platform::ScreenMetrics metrics;
    metrics.bitsPixel = c.bits;
    platform::SetScreenMetrics(metrics);
    // A block of its own for each depth, so a value left from the case before cannot satisfy the
    // check.
    const ViewerSettingsAllocation block = AllocateViewerSettingsBlock();
    InitViewerDisplaySettings(*block.block);
    EXPECT_EQ(block.block->ImageBitDepth, c.depth) << c.bits;
    EXPECT_EQ(block.block->DisplayBitDepth, c.depth) << c.bits;
    platform::GlobalFree(block.handle);
  }
}

// Stores the options first, runs the start-up, then checks both sides: the fields of the shared
// block, and the process options copied back out.
TEST_F(ViewerSettingsBlockTest, StartUpFillsTheNamedFieldsAndLoadsTheStoredOptions) {
  platform::WriteProfileInt("Preview Options", "Scale", 1);
  platform::WriteProfileInt("Preview Options", "Limit", 1);
  // No unit is stored, so unit 0 (thousands) applies and 5 becomes 5 x 1000 = 5000 bytes in the
  // check below.
  platform::WriteProfileInt("Preview Options", "Size", 5);
  platform::WriteProfileInt("Preview Options", "Speed", 3);
  platform::WriteProfileInt("Preview Options", "No Preview", 1);
  // A negative height passes through unchanged; the loader turns the sign of positive ones.
  platform::WriteProfileInt("Preview Options", "Text Font Size", -15);
  platform::WriteProfileString("Preview Options", "Text Font Name", "Courier New");
  platform::WriteProfileString("Preview Options", "Skip Preview Type Edit", "*.bak;");

  ASSERT_EQ(InitViewerSettingsBlock(), 1);
  const ViewerSettingsBlock& block = *PreviewHost().settings;
  EXPECT_EQ(block.LibraryInstance, platform::ThisModuleInstance());
  EXPECT_EQ(block.ScreenPixelsPerInchX, 144u);
  EXPECT_EQ(block.ScreenPixelsPerInchY, 120u);
  EXPECT_EQ(block.PaletteDevice, 0u);
  EXPECT_EQ(block.PaletteColorCount, 256u);
  ASSERT_NE(block.PaletteEntries, nullptr);
  // The size is asked of the memory handle behind the pointer, so this checks what was allocated:
  // 256 x 4 + 8 = 1032 bytes.
  EXPECT_EQ(platform::GlobalSize(platform::GlobalHandle(block.PaletteEntries)), 256u * 4 + 8);
  EXPECT_EQ(block.ImageBitDepth, 24);  // the headless screen has 32 bits
  EXPECT_EQ(block.PrintOrientation, 1u);
  EXPECT_EQ(block.CurrentTypeCode, 0);
  EXPECT_EQ(block.TextLogFont.lfHeight, -15);
  EXPECT_STREQ(block.TextLogFont.lfFaceName, "Courier New");
  EXPECT_NE(block.UseTextLogFont, nullptr);

  const PreviewProcessOptions options = GetPreviewProcessOptions();
  EXPECT_EQ(options.block.scale, 1);
  EXPECT_EQ(options.block.limitOn, 1);
  EXPECT_EQ(options.block.sizeLimitBytes, 5000);
  EXPECT_EQ(options.speed, 3);
  EXPECT_EQ(options.toolbar, 1);
  EXPECT_EQ(options.noPreview, 1);
  EXPECT_EQ(options.skipTypeText, "*.bak;");
  EXPECT_STREQ(options.textFont.lfFaceName, "Courier New");

  // The library works on the same block: what it writes, the program reads.
  const std::string tiff = hgtest::MakeTempDir("viewer") + "/little.tif";
  // The length 8 is given because the header holds zero bytes, which would end a plain C string
  // early. "II" marks a little-endian TIFF.
  hgtest::WriteFile(tiff, std::string("II*\0\x08\0\0\0", 8));
  // With 7 preset, the 0 expected below proves that the detection wrote to this very block, and
  // did not just find it zero-filled.
  PreviewHost().settings->TiffBigEndian = 7;
  int code = 0;
  ASSERT_EQ(DetectGraphicFileType(tiff.c_str(), &code), 1);
  EXPECT_EQ(block.TiffBigEndian, 0u);

  // The preview's file types are loaded last: a picture's name gives its type code.
  const std::string gif = hgtest::MakeTempDir("viewer") + "/picture.gif";
  hgtest::WriteFile(gif, "GIF89a");
  // The start-up left the type code at 0, as checked above, so 201 can only come from this
  // classification.
  ASSERT_EQ(ClassifyPreviewFile(gif), 1);
  EXPECT_EQ(block.CurrentTypeCode, 201);
}

// Nothing is stored here, so the checks show the built-in defaults, including a text font height
// worked out from the screen: (8 x 120 + 36) / 72 = 13 in whole numbers, then made negative.
TEST_F(ViewerSettingsBlockTest, WithNothingStoredTheDefaultsHold) {
  ASSERT_EQ(InitViewerSettingsBlock(), 1);
  const ViewerSettingsBlock& block = *PreviewHost().settings;
  // Minus 8 points at 120 pixels per inch.
  EXPECT_EQ(block.TextLogFont.lfHeight, -13);
  EXPECT_STREQ(block.TextLogFont.lfFaceName, "MS Sans Serif");
  // The library's dialogs have no owner until the main frame exists.
  EXPECT_EQ(block.OwnerWindow, 0);
  // The font is read back from its handle, which shows what was really created and not just what
  // was asked for.
  platform::LOGFONT smallFont;
  ASSERT_NE(platform::GetObject(PreviewHost().smallFont, sizeof smallFont, &smallFont), 0);
  EXPECT_EQ(smallFont.lfHeight, -13);
  EXPECT_STREQ(smallFont.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(ProgramToolbarFlag, 1);
  EXPECT_EQ(SplitterSetting, 0);
  const std::array<std::string, kPreviewToolButtonCount> defaultNames = {"General", "Document", "Drawing",
                                                                          "Image", "Multimedia", "Spreadsheet"};
  EXPECT_EQ(PreviewToolButtonNames, defaultNames);
  const PreviewProcessOptions options = GetPreviewProcessOptions();
  EXPECT_EQ(options.speed, 8);
  EXPECT_EQ(options.skipTypes, 1);
  EXPECT_EQ(options.skipTypeText, "*.swp;pagefile.sys;");
  EXPECT_EQ(options.block.sizeLimitBytes, 0);
}

// The stored splitter value 1 is folded into 0, while 2 and 3 pass through. The loop writes and
// reloads the setting for each row, so one test covers the whole mapping.
TEST_F(ViewerSettingsBlockTest, StoredProgramOptionsAreLoadedAndASplitterOfOneReadsAsNone) {
  const struct {
    int storedSplitter;
    int splitter;
  } cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 3}};
  platform::WriteProfileInt("Program Options", "Toolbar", 0);
  // Button names count from 0: number 3 replaces "Image", and its neighbour 4 must keep the
  // default "Multimedia".
  platform::WriteProfileString("Program Options", "button name 3", "Pictures");
  for (const auto& c : cases) {
    platform::WriteProfileInt("Program Options", "Splitter", c.storedSplitter);
    LoadProgramDisplayOptions();
    EXPECT_EQ(SplitterSetting, c.splitter) << c.storedSplitter;
  }
  EXPECT_EQ(ProgramToolbarFlag, 0);
  EXPECT_EQ(PreviewToolButtonNames[3], "Pictures");
  EXPECT_EQ(PreviewToolButtonNames[4], "Multimedia");
}

// A second start-up of the block (the display changed) replaces the small font, not adds one.
TEST_F(ViewerSettingsBlockTest, TheSmallFontFollowsTheScreenAndIsMadeOnce) {
  ASSERT_EQ(InitViewerSettingsBlock(), 1);
  const platform::HFONT first = PreviewHost().smallFont;
  // Only the vertical resolution is changed, since the font height depends on that one alone.
  platform::ScreenMetrics metrics;
  metrics.dpiY = 96;
  platform::SetScreenMetrics(metrics);
  InitViewerDisplaySettings(*PreviewHost().settings);
  // Type 0 means the handle no longer names a drawing object, so the first font was deleted and
  // not left behind.
  EXPECT_EQ(platform::GetObjectType(first), 0u);
  platform::LOGFONT smallFont;
  ASSERT_NE(platform::GetObject(PreviewHost().smallFont, sizeof smallFont, &smallFont), 0);
  // At 96 pixels per inch, (8 x 96 + 36) / 72 = 804 / 72, which gives 11 in whole numbers.
  EXPECT_EQ(smallFont.lfHeight, -11);
}

// Confirms the page without touching a control: pressing OK must write back what the start-up
// loaded, not the page's own starting values.
TEST_F(ViewerSettingsBlockTest, ThePreviewPageKeepsWhatWasStored) {
  platform::WriteProfileInt("Preview Options", "Scale", 1);
  platform::WriteProfileInt("Preview Options", "Unit", 2);
  platform::WriteProfileInt("Preview Options", "Size", 7);
  platform::WriteProfileInt("Preview Options", "Sount Off", 1);
  ASSERT_EQ(InitViewerSettingsBlock(), 1);
  CConfigPreviewPage page(1);
  ASSERT_TRUE(page.OnOK());
  // The fallback is 0 and the stored values are all non-zero, so a value that was lost or reset
  // fails the check.
  EXPECT_EQ(platform::GetProfileInt("Preview Options", "Scale", 0), 1u);
  EXPECT_EQ(platform::GetProfileInt("Preview Options", "Unit", 0), 2u);
  EXPECT_EQ(platform::GetProfileInt("Preview Options", "Size", 0), 7u);
  EXPECT_EQ(platform::GetProfileInt("Preview Options", "Sount Off", 0), 1u);
}

}  // namespace
}  // namespace harrowg9
