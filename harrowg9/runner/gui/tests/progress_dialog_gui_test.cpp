// The progress window under a display: the shared progress scenario as the window shows it, Cancel
// pressed twice, the window gone; the detail list that follows new lines only while its last line
// is in sight; the busy indicator over the bars; the hidden "Details" button and elapsed-time
// controls; and a screenshot of the window at its designed
// size (printed path, looked at by eye).
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <cstdio>
#include <string>

#include "harrowg9/runner/double_progress.h"
#include "harrowg9/runner/gui/progress_dialog.h"
#include "harrowg9/runner/tests/shared/progress_scenario.h"
#include "hgtest/test_root.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

// Gives each test a progress object with a real window behind it. Changes to the window are queued
// for the event loop, so a check straight after a call may still see the old state; the tests
// therefore wait for a condition first and read other values afterwards.
class ProgressDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    // Set before Create, since the window looked up below has to be one that this factory makes.
    SetProgressDisplayFactory(MakeProgressDialogDisplay);
    progress_ = std::make_shared<CDoubleProgress>();
    ASSERT_EQ(progress_->Create(), platform::TRUE);
    dialog_ = platform::WindowFromHandle(progress_->GetSafeHwnd());
    ASSERT_NE(dialog_, nullptr);
    progress_->ShowWindow(true);
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return dialog_->IsShown(); }));
  }
  void TearDown() override {
    // The scenario test has already called this in its body, so a second call on the same object
    // must do no harm.
    progress_->DestroyWindow();
    SetProgressDisplayFactory({});
  }

  template <typename Control>
  Control& Find(int designedId) {
    // The cast yields null for a control of another class, so a wrong type fails the check just as
    // a missing control does.
    auto* control = dynamic_cast<Control*>(platform::FindDesignedControl(*dialog_, designedId));
    EXPECT_NE(control, nullptr) << designedId;
    return *control;
  }
  // GetLabelText leaves out the shortcut marks that SetLabelText escapes, so the result compares
  // directly with the text given to the display.
  std::string Text(int designedId) { return Find<wxStaticText>(designedId).GetLabelText().utf8_string(); }
  wxListCtrl& Details() { return Find<wxListCtrl>(IDC_PROGRESS_DETAILS); }
  // Waits until the window shows what the calls before asked for.
  bool Shows(const std::function<bool()>& condition) { return hgtest::RunEventsUntil(condition); }

  std::shared_ptr<CDoubleProgress> progress_;
  // Not owned. It must not be used once DestroyWindow has taken effect, so checks after that go by
  // the handle.
  wxWindow* dialog_ = nullptr;
};

}  // namespace

TEST_F(ProgressDialogTest, ScenarioCancelAndTheEndOfTheWindow) {
  // The designed size is in dialog units, whose size in pixels depends on the font, so the
  // expected value is converted and not written as pixels.
  EXPECT_EQ(dialog_->GetClientSize(), dialog_->ConvertDialogToPixels(wxSize(340, 146)));
  // The scenario drives the progress object. It gets one callback to wait with and one that
  // compares the window with what each stage should show.
  const hgtest::ProgressScenarioResults results =
      hgtest::RunProgressScenario(*progress_, [](const std::function<bool()>& condition) { return hgtest::RunEventsUntil(condition); }, [&](hgtest::ProgressStage stage) {
        auto& fileBar = Find<wxGauge>(IDC_PROGRESS_FILE_BAR);
        auto& totalBar = Find<wxGauge>(IDC_PROGRESS_TOTAL_BAR);
        switch (stage) {
          case hgtest::ProgressStage::FileBarDisabled:
            // Each stage waits for one telling value and reads the others without a further wait.
            // The figures agree with each other: file 1 of 4 with 25% here, file 2 of 4 with 50%
            // at TotalKnown.
            EXPECT_TRUE(Shows([&] { return totalBar.GetValue() == 25; }));
            EXPECT_FALSE(fileBar.IsEnabled());
            EXPECT_EQ(fileBar.GetValue(), 0);
            EXPECT_EQ(Text(IDC_PROGRESS_FILE_PERCENT), " 0%");
            EXPECT_EQ(Text(IDC_PROGRESS_TOTAL_PERCENT), "25%");
            // Searching backwards from position 0 makes this a prefix test, so whatever follows
            // the count does not matter.
            EXPECT_EQ(Text(IDC_PROGRESS_COUNTER).rfind("File 1 of 4", 0), 0u);
            break;
          case hgtest::ProgressStage::FileProgressBeforeTotal:
            EXPECT_TRUE(Shows([&] { return fileBar.GetValue() == 60; }));
            EXPECT_TRUE(fileBar.IsEnabled());
            EXPECT_EQ(Text(IDC_PROGRESS_FILE_PERCENT), "60%");
            EXPECT_EQ(totalBar.GetValue(), 0);
            EXPECT_EQ(Text(IDC_PROGRESS_COUNTER), "");
            break;
          case hgtest::ProgressStage::TotalKnown:
            EXPECT_TRUE(Shows([&] { return totalBar.GetValue() == 50; }));
            EXPECT_EQ(Text(IDC_PROGRESS_TOTAL_PERCENT), "50%");
            EXPECT_EQ(Text(IDC_PROGRESS_COUNTER).rfind("File 2 of 4", 0), 0u);
            break;
          case hgtest::ProgressStage::Stepping:
            EXPECT_TRUE(Shows([&] { return totalBar.GetValue() == 20; }));
            // In this stage the text is the bare number, without the percent sign of the stages
            // before.
            EXPECT_EQ(Text(IDC_PROGRESS_TOTAL_PERCENT), "20");
            EXPECT_EQ(Text(IDC_PROGRESS_STATUS), hgtest::kStepText);
            break;
          case hgtest::ProgressStage::LogLine:
            EXPECT_TRUE(Shows([&] { return Text(IDC_PROGRESS_STATUS) == hgtest::kLogLine; }));
            break;
          case hgtest::ProgressStage::Details: {
            EXPECT_TRUE(Shows([&] { return Details().GetItemCount() == 6; }));
            std::string lines;
            // The rows are joined into one string, with a bar after each cell and a line break
            // after each row, so a mismatch prints the whole list at once.
            for (long item = 0; item < Details().GetItemCount(); ++item) {
              for (int column = 0; column < 4; ++column) lines += Details().GetItemText(item, column).utf8_string() + "|";
              lines += "\n";
            }
            EXPECT_EQ(lines,
                      "Connecting|Office||Attempting to connect to ftp.example.com port 21 as ann|\n"
                      "Receive|Office|220|Welcome|\n"
                      "Receive|Office|220|to the|\n"
                      "Receive|Office|220|server|\n"
                      "Send|Office|USER|USER ann|\n"
                      "Error|||Cannot open the data connection|\n");
            // Row 5 is the last of the six, the error line, which AddDetailLine colours red.
            EXPECT_EQ(Details().GetItemTextColour(5), *wxRED);
            break;
          }
        }
      });
  // The indexes count from zero: these are the results of the tenth and the twentieth step, while
  // the bar stood at 20 when the stage was checked.
  EXPECT_EQ(results.stepResults[9], 0);
  EXPECT_EQ(results.stepResults[19], 10);

  const std::string picture = hgtest::Root() + "/progress_dialog.png";
  // Taken before Cancel is pressed, while the bars are not yet greyed.
  EXPECT_TRUE(hgtest::SaveScreenshot(*dialog_, picture));
  std::printf("screenshot: %s\n", picture.c_str());

  // Cancel twice: the first press asks the run to stop; the second finds the button disabled, and
  // a second cancel by any other way changes nothing either.
  EXPECT_TRUE(hgtest::PressControl(*dialog_, platform::IDCANCEL));
  EXPECT_TRUE(Shows([&] { return Text(IDC_PROGRESS_STATUS) == "Canceling..."; }));
  EXPECT_EQ(progress_->IsCancelled(), 1);
  EXPECT_FALSE(Find<wxButton>(platform::IDCANCEL).IsEnabled());
  EXPECT_FALSE(Find<wxGauge>(IDC_PROGRESS_TOTAL_BAR).IsEnabled());
  EXPECT_FALSE(hgtest::PressControl(*dialog_, platform::IDCANCEL));
  // A new status text goes in first, so that a second "Canceling..." from the direct OnCancel call
  // below, which bypasses the disabled button, would be noticed.
  progress_->SetStatusText("Stopping at the next file");
  progress_->OnCancel();
  EXPECT_TRUE(Shows([&] { return Text(IDC_PROGRESS_STATUS) == "Stopping at the next file"; }));
  EXPECT_EQ(progress_->IsCancelled(), 1);

  // Read beforehand, so that the end of the window can be watched without touching dialog_. The
  // wait below is needed because wx may put off the deletion of a top-level window.
  const platform::HWND handle = progress_->GetSafeHwnd();
  progress_->DestroyWindow();
  // Destroying the window also resets the cancelled state, which was 1 just before.
  EXPECT_EQ(progress_->IsCancelled(), 0);
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return platform::WindowFromHandle(handle) == nullptr; }));
}

TEST_F(ProgressDialogTest, NewLinesScrollTheDetailListOnlyWhileItsLastLineIsInSight) {
  progress_->ShowDetail(1);
  const int collapsed = dialog_->ConvertDialogToPixels(wxSize(0, 146)).y;
  EXPECT_TRUE(Shows([&] { return dialog_->GetClientSize().y > collapsed; }));
  // Forty lines have to overfill the list, or its top item would be 0 whether it scrolled or not.
  for (int line = 0; line < 40; ++line) progress_->LogStatus("Line " + std::to_string(line));
  EXPECT_TRUE(Shows([&] { return Details().GetItemCount() == 40; }));
  EXPECT_GT(Details().GetTopItem(), 0);  // it followed the lines down

  // This puts the last line out of sight, so lastVisible is false for the next line and the list
  // must stay at the top.
  Details().EnsureVisible(0);
  EXPECT_TRUE(Shows([&] { return Details().GetTopItem() == 0; }));
  progress_->LogError("Added while the user reads the first lines");
  EXPECT_TRUE(Shows([&] { return Details().GetItemCount() == 41; }));
  EXPECT_EQ(Details().GetTopItem(), 0);

  progress_->ShowDetail(0);
  EXPECT_TRUE(Shows([&] { return dialog_->GetClientSize().y == collapsed; }));
}

TEST_F(ProgressDialogTest, BusyIndicatorStandsInForTheBars) {
  auto& busy = *platform::FindDesignedControl(*dialog_, IDC_PROGRESS_BUSY_A);
  progress_->ShowBusyIndicator();
  EXPECT_TRUE(Shows([&] { return busy.IsShown(); }));
  // Needs no wait of its own: ShowBusy hides the bars in the same queued change that shows the
  // busy control.
  EXPECT_FALSE(Find<wxGauge>(IDC_PROGRESS_TOTAL_BAR).IsShown());
  EXPECT_FALSE(Find<wxGauge>(IDC_PROGRESS_FILE_BAR).IsShown());
  progress_->HideBusyIndicator();
  EXPECT_TRUE(Shows([&] { return !busy.IsShown(); }));
  EXPECT_TRUE(Find<wxGauge>(IDC_PROGRESS_TOTAL_BAR).IsShown());
  EXPECT_TRUE(Find<wxGauge>(IDC_PROGRESS_FILE_BAR).IsShown());

  // A disabled file bar stays where it is, greyed, under the busy indicator's run.
  progress_->SetOverallBarDisabled(1);
  progress_->ShowBusyIndicator();
  EXPECT_TRUE(Shows([&] { return busy.IsShown(); }));
  // Still visible means that ShowBusy ran with coverFileBar false, the case in which it leaves the
  // file bar's parts alone.
  EXPECT_TRUE(Find<wxGauge>(IDC_PROGRESS_FILE_BAR).IsShown());
  progress_->HideBusyIndicator();
}

TEST_F(ProgressDialogTest, DetailsButtonAndElapsedTimeAreThereButHidden) {
  for (const int id : {IDC_PROGRESS_DETAILS_BUTTON, IDC_PROGRESS_ELAPSED_LABEL, IDC_PROGRESS_ELAPSED_TIME}) {
    const wxWindow* control = platform::FindDesignedControl(*dialog_, id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_FALSE(control->IsShown()) << id;
  }
  // Pressed all the same, the button shows the detail list and hides it again.
  const int collapsed = dialog_->ConvertDialogToPixels(wxSize(0, 146)).y;
  // The press itself only runs the details callback of the set-up. The window growing and
  // shrinking shows that the callback leads to ExpandDetails and CollapseDetails in turn.
  EXPECT_TRUE(hgtest::PressControl(*dialog_, IDC_PROGRESS_DETAILS_BUTTON));
  EXPECT_TRUE(Shows([&] { return dialog_->GetClientSize().y > collapsed; }));
  EXPECT_TRUE(hgtest::PressControl(*dialog_, IDC_PROGRESS_DETAILS_BUTTON));
  EXPECT_TRUE(Shows([&] { return dialog_->GetClientSize().y == collapsed; }));
}

}  // namespace harrowg9
