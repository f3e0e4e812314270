// The task wizard's small dialogs on a display: the dynamic folder choice keeps asking until a
// folder is chosen; the password dialog answers what was typed, also nothing.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/textctrl.h>

#include "harrowg9/wizards/dynamic_folder_dlg.h"
#include "harrowg9/wizards/gui/task_wizard_windows.h"
#include "harrowg9/wizards/password_dlg.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Members are built in the order they are declared and destroyed in reverse, so prompter has to
// stand before scoped, which is constructed from it. No test here needs an owner window.
class WizardDialogs : public ::testing::Test {
 protected:
  void SetUp() override { InstallTaskWizardWindows(); }

  std::shared_ptr<ScriptedPrompter> prompter =
      std::make_shared<ScriptedPrompter>([](const std::string& message) { ADD_FAILURE() << message; });
  ScopedPrompter scoped{prompter};
};

TEST_F(WizardDialogs, TheDynamicFolderDialogAnswersTheChosenFolderOnly) {
  // One answer is planned, for the first OK with nothing chosen; the second OK, with a folder
  // selected, must not ask.
  prompter->AnswerMessageBox(IDOK, "Please select a folder.");
  CDynamicFolderDlg chosen;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Dynamic Folder");
    auto* folders = dynamic_cast<wxChoice*>(FindDesignedControl(dialog, 1050));
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(folders->GetCount(), CDynamicFolderDlg::Tokens().size());
    EXPECT_EQ(folders->GetString(0), "<APPDATA>") << "the list is sorted";
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
    EXPECT_TRUE(dialog.IsModal()) << "nothing chosen: the dialog stays";
    // Selecting from code sends no event in wxWidgets, so the dialog has to take the choice from
    // the control when OK is pressed.
    folders->SetStringSelection("<DOCUMENTS>");
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  EXPECT_EQ(chosen.DoModal(), IDOK);
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_EQ(chosen.m_strFolder, "<DOCUMENTS>");

  CDynamicFolderDlg cancelled;
  // This script is made only after the first dialog has closed, so it serves the second one.
  hgtest::ModalScript cancel([&](wxDialog& dialog) { EXPECT_TRUE(hgtest::PressControl(dialog, IDCANCEL)); });
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_TRUE(cancelled.m_strFolder.empty());
}

// An empty password confirmed with OK is a valid answer, so a caller tells it from a cancelled
// dialog by the result of DoModal and not by the text.
TEST_F(WizardDialogs, ThePasswordDialogAnswersWhatWasTypedEvenNothing) {
  CPasswordDlg empty;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Password");
    EXPECT_NE(hgtest::WindowTexts(dialog).find("Enter the password"), std::string::npos);
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  EXPECT_EQ(empty.DoModal(), IDOK);
  EXPECT_EQ(empty.m_strPassword, "");

  CPasswordDlg typed;
  hgtest::ModalScript typing([&](wxDialog& dialog) {
    auto* edit = dynamic_cast<wxTextCtrl*>(FindDesignedControl(dialog, 1112));
    ASSERT_NE(edit, nullptr);
    // ChangeValue sets the text without a text event, so the password must be read from the edit
    // when OK is pressed.
    edit->ChangeValue("s3cret");
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  EXPECT_EQ(typed.DoModal(), IDOK);
  EXPECT_EQ(typed.m_strPassword, "s3cret");
}

}  // namespace
}  // namespace harrowg9
