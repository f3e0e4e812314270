// "Prepare Backup" and "Backup Drive and Volume Number" on a display, driven with the mouse and
// the keyboard and read back from the screen.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <filesystem>

#include "harrowg9/backupsets/gui/catalog_dialog_windows.h"
#include "harrowg9/backupsets/gui/volume_dialog_windows.h"
#include "harrowg9/backupsets/volume_dialog.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "platform/base/drive_table.h"
#include "platform/base/state_root.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/wx_prompter.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/message_box.h"

namespace harrowg9::test {
namespace {

using namespace platform;

// Declares a temporary folder as a removable drive and works the two volume dialogs against it,
// with message boxes really shown. The drive's letter is kept in stick_, where 0 means that none
// was declared.
class VolumeDialogs : public TaskTreeTest {
 protected:
  void SetUp() override {
    TaskTreeTest::SetUp();
    if (!hgtest::HaveProgram("tesseract") || !hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "no tesseract or xdotool";
    InstallBackupSetWindows();
    // A subfolder with a file in it makes the drive count as not empty and gives Erase something
    // nested to remove.
    std::filesystem::create_directories(posixFolder_ + "/stick/old");
    hgtest::WriteFile(posixFolder_ + "/stick/old/a.txt", "old");
    stick_ = DeclareVirtualDrive({.folder = posixFolder_ + "/stick", .type = DRIVE_REMOVABLE});
    ASSERT_NE(stick_, 0);
  }
  void TearDown() override {
    // After a skip in SetUp stick_ is still 0 and there is no drive to take away.
    if (stick_ != 0) RemoveVirtualDrive(stick_);
    SetVolumeDlgWindow({});
    SetVolumeNumberWindow({});
    TaskTreeTest::TearDown();
  }
  // The next box is read from the screen, then answered with `button`.
  void ReadNextBoxInto(hgtest::DialogAnswerer& answerer, std::string& text, int button = IDOK) {
    // The box counts as read only when some text came back, so the checks on the text never run
    // against an empty first reading.
    answerer.Press({button}, [&text] {
      text = OneLine(hgtest::ReadShownDialog("Harrowgleam 9"));
      return !text.empty();
    });
  }
  // Clicks a control of the dialog with the mouse.
  static bool Click(wxDialog& dialog, int designedId) {
    wxWindow* control = FindDesignedControl(dialog, designedId);
    if (control == nullptr) return false;
    const wxRect rect = control->GetScreenRect();
    return hgtest::MouseAt(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
  }
  // Must stay above shownBoxes_, which points at it without owning it and is therefore destroyed
  // first.
  WxPrompter wxPrompter_;
  ScopedPrompter shownBoxes_{std::shared_ptr<Prompter>(&wxPrompter_, [](Prompter*) {})};
  char stick_ = 0;
};

// Goes through one visit to the dialog in order: analyse, erase, set the label, close. The logic
// is the real one, but the analysis is played by the test, which sends the result itself.
TEST_F(VolumeDialogs, PrepareBackupShowsTheEstimateErasesTheStickAndSetsItsLabel) {
  VolumeTask task;
  task.removable = true;
  task.format = 2;
  task.target = std::string(1, stick_) + ":\\Backup";
  task.volumeLabel = "WEEKLY";
  HWND analysing = 0;
  // The first hook starts no analysis; it notes the dialog's handle and returns 1. The test uses
  // that handle to deliver the result.
  VolumeDlgLogic logic(task, {[&](HWND dialog) { return analysing = dialog, 1; }, {}});

  std::string estimate;
  std::string erased;
  std::string labelled;
  hgtest::ModalScript script(
      [&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Prepare Backup");
        EXPECT_NE(hgtest::WindowTexts(dialog).find("Drive: (not empty)"), std::string::npos);
        // Analyze with the mouse; the run's answer comes as a run sends it.
        ASSERT_TRUE(hgtest::FocusTopLevel("Prepare Backup"));
        ASSERT_TRUE(Click(dialog, kVolumeAnalyzeId));
        // The click is handled only when events run, so the handle is still 0 right after it.
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return analysing != 0; }));
        AnalysisResult result{7, 3 * 1024 * 1024, 0};
        // SendMessage returns after the dialog has handled the message, so a pointer to a local
        // result is good for as long as it is needed. The 7 in it is the file count looked for on
        // the screen below.
        SendMessage(analysing, UM_ANALYSIS_DONE, reinterpret_cast<WPARAM>(&result), 0);
        auto* list = dynamic_cast<wxListCtrl*>(FindDesignedControl(dialog, 47945));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(hgtest::RunEventsUntil([&] {
          wxImage screen;
          if (!hgtest::CaptureScreen(dialog, screen)) return false;
          estimate = hgtest::ReadText(screen);
          return estimate.find("Total backup files: 7") != std::string::npos;
        })) << estimate;
        EXPECT_TRUE(hgtest::SaveScreenshot(dialog, StateRoot() + "/prepare_backup.png"));

        // Erase with the mouse, Yes to the question; the box says it is done.
        {
          hgtest::DialogAnswerer answerer;
          // Answers are used in the order they are queued: Yes goes to the question, then OK to
          // the box that reports the end.
          answerer.Press({IDYES});
          ReadNextBoxInto(answerer, erased);
          ASSERT_TRUE(hgtest::FocusTopLevel("Prepare Backup"));
          ASSERT_TRUE(Click(dialog, kVolumeEraseId));
          // Click only sends the mouse input, so the erasing happens while these events run. The
          // answerer has to live until both boxes are answered.
          ASSERT_TRUE(hgtest::RunEventsUntil([&] { return answerer.PendingAnswers() == 0 && !erased.empty(); }));
        }
        // The drive is this folder, so erasing leaves the folder itself in place with nothing in
        // it.
        EXPECT_TRUE(std::filesystem::is_empty(posixFolder_ + "/stick"));

        // Set from the keyboard: the button focused, Space presses it.
        {
          hgtest::DialogAnswerer answerer;
          ReadNextBoxInto(answerer, labelled);
          ASSERT_TRUE(hgtest::FocusTopLevel("Prepare Backup"));
          FindDesignedControl(dialog, kVolumeSetLabelId)->SetFocus();
          ASSERT_TRUE(hgtest::Xdotool("key space"));
          ASSERT_TRUE(hgtest::RunEventsUntil([&] { return answerer.PendingAnswers() == 0 && !labelled.empty(); }));
        }
        // Escape closes it.
        ASSERT_TRUE(hgtest::FocusTopLevel("Prepare Backup"));
        ASSERT_TRUE(hgtest::Xdotool("key Escape"));
      },
      hgtest::ModalScript::Ending::ByInput);
  // Blocks until Escape closes the dialog, so the texts gathered by the script are complete when
  // they are checked below.
  ShowVolumeDlg(0, logic);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_NE(erased.find("are erased"), std::string::npos) << erased;
  EXPECT_NE(labelled.find("WEEKLY"), std::string::npos) << labelled;
  // The label must have reached the drive table, not just the message box.
  EXPECT_EQ(FindDrive(stick_)->label, "WEEKLY");
}

// The range is 1 to 4: 5 is refused with a message that names the range and the dialog stays open,
// then 3 is taken and returned with the drive.
TEST_F(VolumeDialogs, VolumeNumberRefusesANumberOutOfRangeThenTakesATypedOne) {
  std::string refused;
  hgtest::ModalScript script(
      [&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Backup Drive and Volume Number");
        auto* drive = dynamic_cast<wxTextCtrl*>(FindDesignedControl(dialog, kVolumeDriveEditId));
        auto* number = dynamic_cast<wxTextCtrl*>(FindDesignedControl(dialog, 1306));
        ASSERT_NE(drive, nullptr);
        ASSERT_NE(number, nullptr);
        // The path handed in has a folder behind the drive; the box shows only the letter and the
        // colon.
        EXPECT_EQ(drive->GetValue(), wxString(1, stick_) + ":");
        ASSERT_TRUE(hgtest::FocusTopLevel("Backup Drive and Volume Number"));
        number->SetFocus();
        // Selecting everything lets the typed digit replace the 1 already there; otherwise 5 would
        // be added to it.
        number->SelectAll();
        ASSERT_TRUE(hgtest::Xdotool("type --delay 20 5"));
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return number->GetValue() == "5"; }));
        {
          hgtest::DialogAnswerer answerer;
          ReadNextBoxInto(answerer, refused);
          // Return presses OK, the default button, and the refusal box comes up while events run.
          // Its answer is therefore queued beforehand.
          ASSERT_TRUE(hgtest::Xdotool("key Return"));
          ASSERT_TRUE(hgtest::RunEventsUntil([&] { return answerer.PendingAnswers() == 0 && !refused.empty(); }));
        }
        EXPECT_TRUE(dialog.IsShown());
        ASSERT_TRUE(hgtest::FocusTopLevel("Backup Drive and Volume Number"));
        number->SetFocus();
        number->SelectAll();
        ASSERT_TRUE(hgtest::Xdotool("type --delay 20 3"));
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return number->GetValue() == "3"; }));
        ASSERT_TRUE(hgtest::Xdotool("key Return"));
      },
      hgtest::ModalScript::Ending::ByInput);
  const std::optional<VolumeChoice> choice = AskVolumeNumber(0, 1, 4, std::string(1, stick_) + ":\\Backup");
  EXPECT_TRUE(script.Ran());
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->number, 3);
  EXPECT_EQ(choice->drive, std::string(1, stick_) + ":");
  EXPECT_NE(refused.find("range 1 - 4"), std::string::npos) << refused;
}

}  // namespace
}  // namespace harrowg9::test
