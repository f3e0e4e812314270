// Closing the main window with its close box while runs go on: the question names how many, and
// No keeps the window and the runs.
#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include "harrowg9/shell/gui/main_frame_window.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/tests/test_clock.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/kernel/window_handles.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

TEST(MainFrameCloseGui, TwoActiveRunsAskWithTheirCountAndNoKeepsTheWindow) {
  TestClock clock;
  CMainFrame frame(clock);
  ASSERT_TRUE(frame.Create(CreateMainFrameWindow));
  int activeRuns = 2;
  frame.SetActiveRunCount([&] { return activeRuns; });
  frame.Window().Show(true);
  wxWindow* window = hgtest::WaitForWindow("Harrowgleam 9");
  ASSERT_NE(window, nullptr);

  hgtest::DialogAnswerer answerer;
  answerer.Press({platform::IDNO});
  window->Close();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return answerer.Dialogs().size() == 1 && answerer.PendingAnswers() == 0; }));
  EXPECT_NE(answerer.Dialogs()[0].texts.find("there are currently 2 tasks active"), std::string::npos)
      << answerer.Dialogs()[0].texts;
  EXPECT_TRUE(answerer.Dialogs()[0].answered);
  EXPECT_TRUE(platform::IsWindow(frame.GetSafeHwnd()));
  EXPECT_TRUE(frame.Window().IsVisible());

  // With the runs over the close box closes without a question.
  activeRuns = 0;
  window->Close();
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return !platform::IsWindow(frame.GetSafeHwnd()); }));
  EXPECT_EQ(answerer.Dialogs().size(), 1u);
}

}  // namespace harrowg9
