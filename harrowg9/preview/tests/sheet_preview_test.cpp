// The sheet preview on a message window with headless scroll bars and a recording site: which
// files it shows and what the status bar says, worksheet switching with its wrap, scrolling that
// skips hidden rows and columns, and the find that wraps to the top once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "common/preview_helpers.h"
#include "common/preview_host.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/preview/viewers/sheet_preview.h"
#include "hgtest/test_root.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/window_surface.h"
#include "platform/kernel/clipboard.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/scroll_bar_messages.h"
#include "platform/kernel/window_handles.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

std::string Fixture(const std::string& name) { return std::string(HG_SHEET_FIXTURES) + "/" + name; }

class RecordingSheetSite : public SheetViewSite {
 public:
  ~RecordingSheetSite() override {
    for (const platform::HWND bar : {horizontal, vertical})
      if (bar != 0) platform::DestroyMessageTarget(bar);
  }
  bool OpenInWebBrowser(const std::string& path) override {
    browserAsked.push_back(path);
    return false;
  }
  void CloseBrowser() override {}
  void ShowSheetToolBar() override { ++toolBarShown; }
  void CreateScrollBars(platform::HWND& h, platform::HWND& v) override {
    if (horizontal == 0) horizontal = MakeBar(horizontalState);
    if (vertical == 0) vertical = MakeBar(verticalState);
    h = horizontal;
    v = vertical;
  }
  void SetStatusText(int part, const std::string& text) override { status[part] = text; }
  void SetStatusFile(const std::string& path) override { statusFile = path; }
  void Repaint() override {}
  void HideToolBar() override {}
  void RelayoutAfterReopen() override {}

  // A scroll-bar control answering the control's messages.
  static platform::HWND MakeBar(platform::ScrollBarState& state) {
    return platform::CreateMessageTarget([&state](platform::HWND, platform::UINT message, platform::WPARAM w, platform::LPARAM l) {
      platform::LRESULT result = 0;
      platform::AnswerScrollBarMessage(state, message, w, l, result);
      return result;
    });
  }

  std::vector<std::string> browserAsked;
  int toolBarShown = 0;
  std::map<int, std::string> status;
  std::string statusFile;
  platform::ScrollBarState horizontalState;
  platform::ScrollBarState verticalState;
  platform::HWND horizontal = 0;
  platform::HWND vertical = 0;
};

class SheetPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetRegistryKey("Brindlecot");
    platform::SetProfileName("Harrowgleam\\9.00");
    settings_ = AllocateViewerSettingsBlock();
    ASSERT_NE(settings_.block, nullptr);
    PreviewHost().settings = settings_.block;
    LANVIK32Init(settings_.handle);
    settings_.block->ScreenPixelsPerInchY = 96;
    window_ = platform::CreateMessageTarget(
        [](platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) { return platform::LRESULT{0}; });
    platform::SetWindowSurfaceSize(window_, 600, 300);
    preview_ = std::make_unique<SheetPreview>(window_, site_);
    folder_ = hgtest::MakeTempDir("sheet");
  }
  void TearDown() override {
    preview_.reset();
    platform::DestroyMessageTarget(window_);
    PreviewHost().settings = nullptr;
  }
  bool Open(const std::string& path, int code) {
    preview_->UpdatePreviewArea(580, 280);
    const bool shown = preview_->OpenFile(path, code);
    preview_->UpdatePreviewArea(580, 280);
    return shown;
  }

  ViewerSettingsAllocation settings_;
  platform::HWND window_ = 0;
  RecordingSheetSite site_;
  std::unique_ptr<SheetPreview> preview_;
  std::string folder_;
};

TEST_F(SheetPreviewTest, OpensEachFamilyAndReportsItsSheets) {
  struct Case {
    const char* file;
    int code;
    bool shown;
    int typeAfter;
    const char* total;
  };
  const Case cases[] = {
      {"values.wk1", 400, true, 400, "Total sheet(s): 1 "},
      {"books.wk3", 400, true, 400, "Total sheet(s): 3 "},
      {"works.wks", 403, true, 403, "Total sheet(s): 1 "},
      // The browser refuses a notebook, so the Quattro Pro family paints it.
      {"pages.wb1", 402, true, 402, "Total sheet(s): 3 "},
      // So is a workbook, which the Excel family paints.
      {"office97.xls", 401, true, 401, nullptr},
      // A password-protected file stays in the view with its message; nothing is painted.
      {"locked.wk3", 400, true, 0, nullptr},
      // Not a file of the family: the hex view takes it.
      {"junk.wk1", 400, false, 400, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    site_.status.clear();
    preview_ = std::make_unique<SheetPreview>(window_, site_);
    const std::string path = c.shown ? Fixture(c.file) : folder_ + "/" + c.file;
    if (!c.shown) hgtest::WriteFile(path, "no sheet in here");
    EXPECT_EQ(Open(path, c.code), c.shown);
    ASSERT_NE(preview_->State(), nullptr);
    EXPECT_EQ(preview_->TypeCode(), c.typeAfter);
    EXPECT_EQ(preview_->State()->ViewKind, kSheetPreviewView);
    EXPECT_NE(preview_->State()->SheetVScrollBar, 0u);
    EXPECT_EQ(preview_->ShowsProtection(), c.typeAfter == 0);
    if (c.total != nullptr) {
      EXPECT_EQ(site_.status[2], c.total);
      EXPECT_EQ(site_.status[1], "Sheet: 1");
      EXPECT_EQ(site_.status[0], c.file);
    }
  }
  EXPECT_EQ(site_.browserAsked, (std::vector<std::string>{Fixture("pages.wb1"), Fixture("office97.xls")}));
}

TEST_F(SheetPreviewTest, NextAndPreviousSheetWrapAround) {
  ASSERT_TRUE(Open(Fixture("books.wk3"), 400));
  EXPECT_TRUE(preview_->IsCommandEnabled(ID_NEXT_SHEET));
  preview_->OnCommand(ID_PREVIOUS_SHEET);
  EXPECT_EQ(preview_->State()->SheetIndex, 2);
  EXPECT_EQ(site_.status[1], "Sheet: 3");
  preview_->OnCommand(ID_NEXT_SHEET);
  EXPECT_EQ(preview_->State()->SheetIndex, 0);
  EXPECT_EQ(site_.status[1], "Sheet: 1");
  EXPECT_EQ(preview_->State()->SheetLayoutReady, 0);

  preview_ = std::make_unique<SheetPreview>(window_, site_);
  ASSERT_TRUE(Open(Fixture("values.wk1"), 400));
  EXPECT_FALSE(preview_->IsCommandEnabled(ID_NEXT_SHEET));
  preview_->OnCommand(ID_NEXT_SHEET);
  EXPECT_EQ(preview_->State()->SheetIndex, 0);
}

// Edge tables of the test's own: rows 1 and 4 hidden among eight, columns 0 and 2 among four.
TEST_F(SheetPreviewTest, ScrollingSkipsHiddenRowsAndColumns) {
  ASSERT_TRUE(Open(Fixture("values.wk1"), 400));
  PreviewState& state = *preview_->State();
  std::free(state.SheetRowEdges);
  std::free(state.SheetColumnEdges);
  state.SheetRowEdges = static_cast<std::int32_t*>(std::calloc(9, sizeof(std::int32_t)));
  state.SheetColumnEdges = static_cast<std::int32_t*>(std::calloc(5, sizeof(std::int32_t)));
  const std::int32_t rows[9] = {0, 10, 0, 20, 30, 0, 40, 50, 60};
  const std::int32_t columns[5] = {0, 0, 9, 0, 18};
  std::copy(std::begin(rows), std::end(rows), state.SheetRowEdges);
  std::copy(std::begin(columns), std::end(columns), state.SheetColumnEdges);
  state.SheetRowCount = 8;
  state.SheetColumnCount = 4;
  // Without a family the record only scrolls: nothing repaints and moves the visible range.
  state.TypeCode = 0;
  site_.verticalState = {0, 5, 0};
  site_.horizontalState = {0, 1, 0};
  state.SheetFirstRow = 0;
  state.SheetLastRow = 2;

  struct Step {
    int code;
    int position;
    int firstRow;
    int bar;
  };
  const Step steps[] = {
      {platform::SB_LINEDOWN, 0, 2, 1},       // row 1 is hidden
      {platform::SB_LINEDOWN, 0, 3, 2},
      {platform::SB_LINEUP, 0, 2, 1},
      {platform::SB_LINEUP, 0, 0, 0},
      {platform::SB_PAGEDOWN, 0, 3, 2},       // two shown rows: 2, 3
      {platform::SB_PAGEDOWN, 0, 6, 4},       // rows 5, 6 (4 hidden)
      {platform::SB_PAGEDOWN, 0, 7, 5},       // stops at the last row
      {platform::SB_PAGEUP, 0, 5, 3},
      {platform::SB_THUMBPOSITION, 0, 0, 0},
      {platform::SB_THUMBPOSITION, 3, 5, 3},
  };
  for (const Step& step : steps) {
    if (step.code == platform::SB_PAGEDOWN || step.code == platform::SB_PAGEUP) state.SheetLastRow = state.SheetFirstRow + 2;
    preview_->ScrollSheet(true, step.code, step.position);
    EXPECT_EQ(state.SheetFirstRow, step.firstRow) << "code " << step.code;
    EXPECT_EQ(site_.verticalState.position, step.bar) << "code " << step.code;
  }
  state.SheetFirstColumn = 1;
  preview_->ScrollSheet(false, platform::SB_LINEDOWN, 0);
  EXPECT_EQ(state.SheetFirstColumn, 3);
  preview_->ScrollSheet(false, platform::SB_LINEDOWN, 0);
  EXPECT_EQ(state.SheetFirstColumn, 3);
  preview_->ScrollSheet(false, platform::SB_LINEUP, 0);
  preview_->ScrollSheet(false, platform::SB_LINEUP, 0);
  EXPECT_EQ(state.SheetFirstColumn, 1);
}

TEST_F(SheetPreviewTest, FindSelectsAndCopiesTheCellAndWrapsOnceBeforeReportingAMiss) {
  auto prompter = std::make_shared<platform::ScriptedPrompter>([](const std::string& failure) { ADD_FAILURE() << failure; });
  platform::ScopedPrompter scoped(prompter);
  ASSERT_TRUE(Open(Fixture("values.wk1"), 400));
  preview_->SearchText("Left");
  PreviewState& state = *preview_->State();
  EXPECT_EQ(state.SelectionKind, 1);
  EXPECT_EQ(state.SheetSelRow, 1);
  EXPECT_EQ(state.SheetSelColumn, 0);
  EXPECT_EQ(state.SheetFindRow, 1);
  // Copy puts the selected cell's text on the clipboard.
  preview_->OnCommand(ID_PREVIEW_COPY);
  ASSERT_TRUE(platform::OpenClipboard(0));
  const auto copied = static_cast<platform::HGLOBAL>(platform::GetClipboardData(platform::CF_TEXT));
  const std::string text = copied != nullptr ? static_cast<const char*>(platform::GlobalLock(copied)) : "<none>";
  if (copied != nullptr) platform::GlobalUnlock(copied);
  platform::CloseClipboard();
  EXPECT_NE(text.find("Left"), std::string::npos) << text;
  EXPECT_EQ(text.find("Right"), std::string::npos) << text;
  // Find Next from the hit finds nothing further, goes round to the top and finds it again.
  preview_->FindNextCell();
  EXPECT_EQ(state.SheetSelRow, 1);
  EXPECT_EQ(state.SheetFindRow, 1);

  // A text in no cell: one search from the top, one box.
  prompter->AnswerMessageBox(platform::IDOK, "The search text is not found!");
  preview_->SearchText("quinces");
  // Find Next from the middle of the sheet misses, goes round to the top, misses again: one box.
  prompter->AnswerMessageBox(platform::IDOK, "The search text is not found!");
  state.SheetFindRow = 3;
  state.SheetFindColumn = 0;
  preview_->FindNextCell();
  EXPECT_EQ(state.SheetFindRow, 0);
  EXPECT_EQ(state.SheetFindColumn, 0);
}

}  // namespace
}  // namespace harrowg9
