// The main frame's preview hosting over recording windows: the view and tool bar each type code
// gets, the hex fallback, the size limit, the documents it keeps, and the stored options.
#include "harrowg9/preview/preview_hosting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "common/preview_host.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/preview_options.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/preview/preview_view_command_ids.h"
#include "hgtest/test_root.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

// The pane's windows as calls: a general or sheet view opens a file when told to.
class RecordingWindows : public PreviewWindows {
 public:
  // False makes OpenFile refuse the file, which is how a test forces the fallback to the hex dump.
  bool viewsOpen = true;
  int typeCode = 0;
  PreviewViewClass view = PreviewViewClass::None;
  std::optional<PreviewToolbar> toolBar;
  int tabSelections = 0;
  int relayouts = 0;
  int hidden = 0;
  const CHarrowgleamDoc* shownDocument = nullptr;
  bool statusBar = false;

  void SelectPreviewTab() override { ++tabSelections; }
  // Forgets the tool bar and document of the former view, so whatever is recorded after a preview
  // was set by that preview and not left from an earlier one.
  bool ReplaceView(PreviewViewClass next) override {
    view = next;
    toolBar.reset();
    shownDocument = nullptr;
    return true;
  }
  PreviewViewClass CurrentView() const override { return view; }
  bool OpenFile(const std::string&, int) override { return viewsOpen; }
  // A hex view reports 0 whatever code the test has set.
  int ShownTypeCode() const override { return view == PreviewViewClass::Hex ? 0 : typeCode; }
  void ShowHexDocument(const CHarrowgleamDoc& document) override { shownDocument = &document; }
  void ShowToolBar(PreviewToolbar band) override { toolBar = band; }
  void RelayoutFrame() override { ++relayouts; }
  void FocusFileList() override {}
  void HidePreview() override { ++hidden; }
  void ShowStatusBar(bool shown) override { statusBar = shown; }
  void ShowProgramToolBar(bool) override {}
  // Stands in for a view's own command state: view commands are available only while the hex view
  // is up.
  bool ViewCommandEnabled(platform::UINT) const override { return view == PreviewViewClass::Hex; }
  void RunViewCommand(platform::UINT) override {}
};

// Connects a PreviewHosting to the recording windows, with default options and a temporary folder.
// Tests call the hosting and then read what the windows recorded.
class PreviewHostingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetRegistryKey("Brindlecot");
    platform::SetProfileName("Harrowgleam\\9.00");
    PreviewProcessOptions options;
    // The options belong to the process, not to the hosting object. They are reset before and
    // after each test so that a size limit set in one doesn't refuse files in another.
    SetPreviewProcessOptions(options);
    hosting.SetWindows(&windows);
    folder = hgtest::MakeTempDir("hosting");
  }
  void TearDown() override { SetPreviewProcessOptions(PreviewProcessOptions{}); }
  // Makes a file of the given size without writing its contents: one byte is written, then the
  // file is resized, which also allows sizes beyond 4 GB.
  std::string File(const std::string& name, std::uint64_t size) {
    const std::string path = folder + "/" + name;
    { std::ofstream(path, std::ios::binary) << "x"; }
    // The stream above is a temporary that closes at the end of its statement, so its byte is on
    // file before the size is changed.
    std::filesystem::resize_file(path, size);
    return path;
  }
  // Changes a copy of the current options and stores it back whole. The switch is set along with
  // the number, as a size alone wouldn't say that the limit is on.
  void SetLimit(long long bytes) {
    PreviewProcessOptions options = GetPreviewProcessOptions();
    options.block.limitOn = 1;
    options.block.sizeLimitBytes = bytes;
    SetPreviewProcessOptions(options);
  }

  // The windows are declared before the hosting, so they are destroyed after it and the pointer it
  // was given stays valid for its whole life.
  RecordingWindows windows;
  PreviewHosting hosting;
  std::string folder;
};

TEST_F(PreviewHostingTest, TypeCodeChoosesViewAndToolBar) {
  using V = PreviewViewClass;
  using B = PreviewToolbar;
  struct Case {
    int code;
    V view;
    std::optional<B> bar;
  };
  // Neighbouring codes can differ: 21 and 22 get the image bar but 7 gets none, and 501 gets none
  // although it opens in the same general view as 150. The sheet view is expected for both 400 and
  // 450.
  const Case cases[] = {
      {450, V::Sheet, B::Sheet}, {501, V::General, std::nullopt}, {7, V::General, std::nullopt},
      {200, V::General, B::Image}, {21, V::General, B::Image},     {22, V::General, B::Image},
      {150, V::General, B::Media}, {307, V::General, std::nullopt}, {300, V::General, B::Text},
      {399, V::General, B::Text},  {400, V::Sheet, B::Sheet},      {0, V::General, std::nullopt},
  };
  const std::string path = File("a.bin", 40);
  for (const Case& c : cases) {
    // The hosting can ask the view for its type code, so the recorder has to report the same code
    // as the one passed in.
    windows.typeCode = c.code;
    hosting.PreviewFile(path, c.code, false);
    EXPECT_EQ(windows.view, c.view) << c.code;
    EXPECT_EQ(windows.toolBar, c.bar) << c.code;
    EXPECT_EQ(hosting.CurrentPreviewPath(), path) << c.code;
    // A file opened by a general or sheet view needs no document; only the hex dump keeps one.
    EXPECT_EQ(hosting.CurrentDocument(), nullptr) << c.code;
  }
}

TEST_F(PreviewHostingTest, RefusedFilesAndTheHexFlagShowTheHexDump) {
  const std::string path = File("sheet.xls", 17);
  for (const bool hexFlag : {false, true}) {
    // Separates the two causes: in the first pass the view refuses the file and no flag is set, in
    // the second the view would open it but the flag asks for the dump.
    windows.viewsOpen = hexFlag;
    hosting.PreviewFile(path, 450, hexFlag);
    EXPECT_EQ(windows.view, PreviewViewClass::Hex) << hexFlag;
    ASSERT_NE(hosting.CurrentDocument(), nullptr) << hexFlag;
    EXPECT_EQ(windows.shownDocument, hosting.CurrentDocument()) << hexFlag;
    // The document covers the whole 17-byte file, which is too short for a second full row of 16.
    EXPECT_EQ(hosting.CurrentDocument()->GetLength(), 17u) << hexFlag;
    EXPECT_FALSE(windows.toolBar.has_value()) << hexFlag;
  }
  // The next preview lets the dump's document go, once.
  windows.viewsOpen = true;
  hosting.PreviewFile(path, 300, false);
  EXPECT_EQ(hosting.CurrentDocument(), nullptr);

  // "New Hex Window" of a view: the file the view left in the settings block, as a dump.
  ViewerSettingsAllocation settings = AllocateViewerSettingsBlock();
  PreviewHost().settings = settings.block;
  CopyViewerPath(settings.block->CurrentFilePath, sizeof settings.block->CurrentFilePath, path);
  settings.block->CurrentTypeCode = 300;
  ASSERT_TRUE(PreviewHosting::IsPreviewCommand(ID_NEW_HEX_WINDOW));
  hosting.OnCommand(ID_NEW_HEX_WINDOW);
  // Cleared before the checks, because a failing ASSERT returns from the test and would otherwise
  // leave the host pointing at this test's block.
  PreviewHost().settings = nullptr;
  EXPECT_EQ(windows.view, PreviewViewClass::Hex);
  ASSERT_NE(hosting.CurrentDocument(), nullptr);
  EXPECT_EQ(hosting.CurrentDocument()->GetLength(), 17u);
}

TEST_F(PreviewHostingTest, AFileThatCannotBeReadLeavesNoDocument) {
  // Refusing the view makes the first preview a dump, so there is a document that the failed
  // second preview must drop and not go on showing.
  windows.viewsOpen = false;
  hosting.PreviewFile(File("ok.bin", 5), 0, false);
  ASSERT_NE(hosting.CurrentDocument(), nullptr);
  hosting.PreviewFile(folder + "/missing.bin", 0, false);
  EXPECT_EQ(hosting.CurrentDocument(), nullptr);
}

TEST_F(PreviewHostingTest, SizeLimitComparesTheWholeSize) {
  // The limit itself is still allowed: 5000 bytes are previewed.
  SetLimit(5000);
  struct Case {
    std::uint64_t size;
    bool previewed;
  };
  // The 4 GB + 100 byte file is sparse: its low 32 bits alone would pass the limit.
  const Case cases[] = {{10'000'000, false}, {5000, true}, {4'294'967'296ULL + 100, false}, {4999, true}};
  for (const Case& c : cases) {
    const std::string path = File("limit.bin", c.size);
    // The counters keep growing over the cases, so each case compares against the values from just
    // before its own call.
    const int tabs = windows.tabSelections;
    const int relayouts = windows.relayouts;
    // Clears the view of the former case; otherwise a refused file would seem previewed by the
    // view left behind.
    windows.view = PreviewViewClass::None;
    hosting.PreviewFile(path, 0, false);
    EXPECT_EQ(windows.tabSelections > tabs, c.previewed) << c.size;
    EXPECT_EQ(windows.view != PreviewViewClass::None, c.previewed) << c.size;
    EXPECT_GT(windows.relayouts, relayouts) << "re-laid out either way: " << c.size;
  }
}

TEST_F(PreviewHostingTest, TogglesAreStoredAndReadBackAfterARestart) {
  struct Case {
    platform::UINT id;
    const Setting& setting;
  };
  const Case cases[] = {{ID_NO_PREVIEW, settings::kNoPreview},
                        {ID_PREVIEW_TOOLBAR, settings::kPreviewToolbar},
                        {ID_PROGRAM_TOOLBAR, settings::kProgramToolbar},
                        {ID_PREVIEW_STATUS_BAR, settings::kPreviewStatus}};
  for (const Case& c : cases) {
    // The starting state is read and not assumed, so the test holds for options that start on as
    // well as for those that start off.
    const bool before = hosting.IsCommandChecked(c.id);
    hosting.OnCommand(c.id);
    EXPECT_NE(hosting.IsCommandChecked(c.id), before) << c.id;
    // Reads the stored setting itself, since a check mark held only in memory would be lost at a
    // restart.
    EXPECT_EQ(ReadSetting(c.setting) != 0, !before) << c.id;
  }
  // The recorder starts with false, so this shows that the toggle also reached the window and not
  // just the stored setting.
  EXPECT_TRUE(windows.statusBar);
}

TEST_F(PreviewHostingTest, FontCommandsFollowTheShownView) {
  // No view is shown yet, so there is nothing whose font could change.
  EXPECT_FALSE(hosting.IsCommandEnabled(ID_INCREASE_FONT_SIZE));
  windows.viewsOpen = false;
  // The refused file brings up the hex view, and the command's state then comes from
  // ViewCommandEnabled.
  hosting.PreviewFile(File("h.bin", 3), 0, false);
  EXPECT_TRUE(hosting.IsCommandEnabled(ID_INCREASE_FONT_SIZE));
  // A hosting that was never given windows must answer without using them, and it reports the
  // command as disabled.
  PreviewHosting withoutPane;
  EXPECT_FALSE(withoutPane.IsCommandEnabled(ID_PREVIEW_SET_FILE));
  EXPECT_TRUE(hosting.IsCommandEnabled(ID_PREVIEW_SET_FILE));
}

}  // namespace
}  // namespace harrowg9
