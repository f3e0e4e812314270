// "Skip Report" and "Enter Backup Drive" on a display.
#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "controls/backup_drive_question.h"
#include "controls/gui/control_windows.h"
#include "controls/skip_report.h"
#include "platform/base/path_map.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/wx_prompter.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Calls the functions that show each dialog and block until it closes. A ModalScript created
// before that call checks the open dialog and presses its buttons, and its outcome is read after
// the call returns. The fixture's prompter turns the messages it reports into test failures; the
// second test puts a WxPrompter over it because there a message box is expected.
class SmallRestoreDialogs : public ::testing::Test {
 protected:
  void SetUp() override { InstallControlWindows(); }
  void TearDown() override {
    SetSkipReportWindow({});
    SetBackupDriveWindow({});
  }
  std::shared_ptr<ScriptedPrompter> prompter =
      std::make_shared<ScriptedPrompter>([](const std::string& message) { ADD_FAILURE() << message; });
  ScopedPrompter scope{prompter};
};

TEST_F(SmallRestoreDialogs, TheSkipReportListsEveryNameInOrder) {
  std::vector<std::string> names;
  // The names run from file20.txt and file19.doc down to file1.doc, which is not sorted order, so
  // a list that sorted its rows would fail the comparison.
  for (int i = 20; i > 0; --i) names.push_back("C:\\Data\\file" + std::to_string(i) + (i % 2 ? ".doc" : ".txt"));
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Skip Report");
    EXPECT_NE(hgtest::WindowTexts(dialog).find("The following files have been skipped:"), std::string::npos);
    auto* list = dynamic_cast<wxListCtrl*>(FindDesignedControl(dialog, 22915));
    ASSERT_NE(list, nullptr);
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    ASSERT_TRUE(list->GetColumn(0, column));
    EXPECT_EQ(column.GetText(), "Name");
    ASSERT_EQ(list->GetItemCount(), 20);
    for (int row = 0; row < 20; ++row) EXPECT_EQ(list->GetItemText(row).utf8_string(), ToPosixPath(names[row]));
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  ShowSkipReport(0, names);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
}

TEST_F(SmallRestoreDialogs, EnterBackupDriveRefusesAnEmptyBoxAndCompletesALetter) {
  // The refusal is a real box here, read from the screen.
  WxPrompter boxes;
  // The prompter lives on the stack, so the shared pointer gets a deleter that does nothing. It is
  // declared first and therefore outlives the scope that refers to it.
  ScopedPrompter shownBoxes{std::shared_ptr<Prompter>(&boxes, [](Prompter*) {})};
  std::string refusal;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Enter Backup Drive");
    {
      // The answerer has to exist before OK is pressed, because PressControl does not return until
      // the refusal box has been answered.
      hgtest::DialogAnswerer answerer;
      answerer.Press({IDOK}, [&refusal] {
        // An empty reading means that the box's text is not there yet, so the function reports
        // false.
        refusal = hgtest::ReadShownDialog("Harrowgleam 9");
        return !refusal.empty();
      });
      EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
    }
    EXPECT_TRUE(dialog.IsShown());
    auto* edit = dynamic_cast<wxTextCtrl*>(FindDesignedControl(dialog, 1182));
    ASSERT_TRUE(hgtest::FocusTopLevel("Enter Backup Drive"));
    edit->SetFocus();
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 'e'"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return edit->GetValue() == "e"; }));
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  // The user typed only "e"; the colon is added to the answer.
  EXPECT_EQ(AskBackupDrive(0), "e:");
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_NE(refusal.find("Please enter a file name"), std::string::npos) << refusal;
}

}  // namespace
}  // namespace harrowg9
