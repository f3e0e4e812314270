// The preview dock as a user meets it: a file that no viewer shows appears as a hex dump with its
// counts in the frame's status bar; a task's log replaces the Event Log tab and shows the run's
// lines; Return in the text tool bar's find edit reaches the frame as command 128. Driven with
// xdotool, read back from screenshots with tesseract.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "harrowg9/controls/gui/gui_tab_wnd.h"
#include "harrowg9/controls/gui/rich_edit_ctrl_gs.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/preview/gui/child_wnd.h"
#include "harrowg9/preview/gui/harrowgleam_preview.h"
#include "harrowg9/preview/gui/hex_view.h"
#include "harrowg9/preview/preview_hosting.h"
#include "hgtest/test_root.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

class PreviewPaneTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!hgtest::HaveProgram("xdotool") || !hgtest::HaveProgram("tesseract"))
      GTEST_SKIP() << "xdotool and tesseract drive and read the pane";
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    PreviewStatusFlag = 1;
    frame_ = new wxFrame(nullptr, wxID_ANY, "Preview pane", wxPoint(20, 20), wxSize(900, 360));
    pane_ = new CharrowgleamPreview(frame_, wxID_ANY);
    hosting_.SetWindows(&pane_->Windows());
    frame_->Show();
    frame_->Raise();
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return pane_->IsShownOnScreen(); }));
  }
  void TearDown() override {
    hosting_.SetWindows(nullptr);
    if (frame_ != nullptr) frame_->Destroy();
    hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(50));
    PreviewStatusFlag = 0;
  }
  // The pane's text as tesseract reads it, once it shows `expected` (or the wait ends).
  std::string ScreenText(const char* name, const std::string& expected) {
    std::string text;
    hgtest::RunEventsUntil([&] {
      if (!hgtest::CaptureScreen(*pane_, shot_)) return false;
      text = hgtest::ReadText(shot_);
      return text.find(expected) != std::string::npos;
    });
    shot_.SaveFile(wxString::FromUTF8(hgtest::Root() + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
    return text;
  }
  // Whether the last screenshot has a pixel of the text colour (blue) between the two rows.
  bool HasBlueText(int top, int bottom) const {
    for (int y = top; y < bottom && y < shot_.GetHeight(); ++y)
      for (int x = 0; x < shot_.GetWidth(); ++x)
        if (shot_.GetBlue(x, y) > 120 && shot_.GetRed(x, y) < 90 && shot_.GetGreen(x, y) < 90) return true;
    return false;
  }

  wxFrame* frame_ = nullptr;
  CharrowgleamPreview* pane_ = nullptr;
  PreviewHosting hosting_;
  wxImage shot_;
};

TEST_F(PreviewPaneTest, UnknownFileShowsAsHexDumpWithItsCounts) {
  // The Event Log tab is in front until the first preview.
  EXPECT_EQ(pane_->Tabs()->GetCurTab(), CharrowgleamPreview::kEventLogTab);
  const std::string path = hgtest::MakeTempDir("pane") + "/data.bin";
  hgtest::WriteFile(path, std::string("\x4A\x4B\x4C\x4D\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x7A", 17));
  hosting_.PreviewFile(path, 0, false);
  ASSERT_EQ(pane_->Frame()->CurrentView(), PreviewViewClass::Hex);
  EXPECT_EQ(pane_->Tabs()->GetCurTab(), CharrowgleamPreview::kPreviewTab);
  const std::string text = ScreenText("hex_dump", "17 bytes");
  EXPECT_NE(text.find("00000000"), std::string::npos) << text;
  EXPECT_NE(text.find("4A 4B 4C 4D"), std::string::npos) << text;
  EXPECT_NE(text.find("17 bytes"), std::string::npos) << text;
  EXPECT_NE(text.find("2 lines"), std::string::npos) << text;

  // A closed preview comes back with the next file.
  hosting_.ClosePreviewWindows();
  EXPECT_FALSE(pane_->Frame()->IsShown());
  hosting_.PreviewFile(path, 0, false);
  EXPECT_TRUE(pane_->Frame()->IsShown());

  // Text size steps down to 6 and stays.
  CHexView* hex = pane_->Frame()->HexView();
  hex->OnCommand(ID_DECREASE_FONT_SIZE);
  hex->OnCommand(ID_DECREASE_FONT_SIZE);
  hex->OnCommand(ID_DECREASE_FONT_SIZE);
  EXPECT_EQ(hex->TextSize(), 6);
}

TEST_F(PreviewPaneTest, TaskLogsReplaceTheEventLogTab) {
  auto* first = pane_->CreateEventLogCtrl();
  auto* second = pane_->CreateEventLogCtrl();
  CCatalogItem firstTask;
  firstTask.m_pLogWnd = platform::WindowHandleOf(first);
  CCatalogItem secondTask;
  secondTask.m_pLogWnd = platform::WindowHandleOf(second);
  const platform::HWND pane = pane_->Handle();
  platform::SendMessage(pane, WM_PREVIEW_RELAYOUT, 11, reinterpret_cast<platform::LPARAM>(&firstTask));
  EXPECT_EQ(pane_->ShownEventLog(), firstTask.m_pLogWnd);
  platform::SendMessage(pane, WM_PREVIEW_RELAYOUT, 12, reinterpret_cast<platform::LPARAM>(&secondTask));
  EXPECT_EQ(pane_->ShownEventLog(), secondTask.m_pLogWnd);
  EXPECT_EQ(pane_->Tabs()->TabCount(), 2);
  // The same task again changes nothing; a task without a log is ignored.
  CCatalogItem noLog;
  platform::SendMessage(pane, WM_PREVIEW_RELAYOUT, 12, reinterpret_cast<platform::LPARAM>(&secondTask));
  platform::SendMessage(pane, WM_PREVIEW_RELAYOUT, 13, reinterpret_cast<platform::LPARAM>(&noLog));
  EXPECT_EQ(pane_->ShownEventLog(), secondTask.m_pLogWnd);
  EXPECT_EQ(pane_->CurrentTaskItem(), 12u);

  const char* line = "Backup of Documents completed\r\n";
  platform::SendMessage(secondTask.m_pLogWnd, UM_RUN_LOG_LINE, reinterpret_cast<platform::WPARAM>(line),
                        platform::RGB(0, 0, 192));
  EXPECT_EQ(pane_->Tabs()->GetCurTab(), CharrowgleamPreview::kEventLogTab);
  const std::string text = ScreenText("event_log", "completed");
  EXPECT_NE(text.find("Backup of Documents completed"), std::string::npos) << text;
  EXPECT_TRUE(HasBlueText(CharrowgleamPreview::kStripHeight, CharrowgleamPreview::kStripHeight + 20))
      << "the line keeps its colour";

  // A height below 25 moves nothing.
  const wxRect before = second->GetRect();
  pane_->OnSize(0, 300, 20);
  EXPECT_EQ(second->GetRect(), before);

  pane_->OnClearLog();
  EXPECT_TRUE(second->GetValue().empty());

  // The shown task goes: the pane's own log takes its place.
  platform::SendMessage(pane, UM_TASK_SCRIPT_CHANGED, 12, 0);
  EXPECT_EQ(pane_->ShownEventLog(), pane_->OwnEventLog());
  EXPECT_EQ(pane_->CurrentTaskItem(), 0u);
}

TEST_F(PreviewPaneTest, ReturnInTheFindEditReachesCommand128) {
  std::vector<platform::UINT> commands;
  pane_->SelectTab(CharrowgleamPreview::kPreviewTab);
  ASSERT_TRUE(pane_->Frame()->ReplaceView(PreviewViewClass::General));
  pane_->Frame()->SetCommandObserver([&](platform::UINT id) { commands.push_back(id); });
  pane_->Frame()->ShowTextToolBar();
  wxTextCtrl* edit = pane_->Frame()->FindEdit(PreviewToolbar::Text);
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return edit->IsShownOnScreen(); }));
  ASSERT_TRUE(hgtest::FocusTopLevel("Preview pane"));
  // The bar sits below the tab strip once the frame is laid out.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] {
    return edit->GetScreenPosition().y >= pane_->GetScreenPosition().y + CharrowgleamPreview::kStripHeight;
  }));
  // The user clicks the edit as the screen shows it.
  ScreenText("find_edit", "");
  ASSERT_TRUE(hgtest::MouseAt(edit->ClientToScreen(wxPoint(10, 8))));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() == edit; }));
  ASSERT_TRUE(hgtest::Xdotool("type --delay 20 invoice"));
  ASSERT_TRUE(hgtest::Xdotool("key Return"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !commands.empty(); }));
  EXPECT_EQ(commands.front(), ID_FIND_EDIT_RETURN);
  EXPECT_EQ(edit->GetValue(), "invoice") << "no line break in the edit";
  // Replacing the view hides the tool bar.
  pane_->Frame()->ReplaceView(PreviewViewClass::Hex);
  EXPECT_EQ(pane_->Frame()->ShownBand(), -1);
}

}  // namespace
}  // namespace harrowg9
