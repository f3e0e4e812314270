// The restore wizard on a display, on a grouped task of three real sessions: the session tree
// read back from the screen, the pages' header titles, "&Restore" pressed, and the restored tree
// compared with `unzip` of the same archives.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "harrowg9/controls/gui/control_windows.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/wizards/tests/shared/restore_set_fixture.h"
#include "harrowg9/wizards/gui/restore_wizard_windows.h"
#include "harrowg9/wizards/restore_wizard.h"
#include "platform/base/path_map.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/window_binding.h"

namespace harrowg9 {
namespace {

using test::BytesOf;

class RestoreWizardGuiTest : public test::RestoreSetTest {
 protected:
  void SetUp() override {
    RestoreSetTest::SetUp();
    InstallControlWindows();
    InstallRestoreWizardWindows();
    owner_ = new wxFrame(nullptr, wxID_ANY, "Owner");
    owner_->Show();
  }
  void TearDown() override {
    owner_->Destroy();
    RestoreSetTest::TearDown();
  }

  wxFrame* owner_ = nullptr;
};

TEST_F(RestoreWizardGuiTest, AGroupedTaskRestoresThroughTheSheetToAFolder) {
  if (!hgtest::HaveProgram("unzip")) hgtest::PeerMissing("unzip");
  MakeThreeSessions();
  const platform::HTREEITEM task = taskItem_;
  // The tree stands in for the main frame, which hands the runs' messages on to it.
  RestoreWizard wizard({&tree_, tree_.GetSafeHwnd(), task}, ReadTaskScriptInfo(MakeTaskScriptPath("T")),
                       MakeTaskScriptPath("T"), "T", nullptr);
  auto* status = static_cast<CExtractWizardPage5*>(wizard.Page(kRestoreStatusTemplate));
  std::string sessionScreen;
  std::vector<std::string> titles;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Restore Wizard");
    wxImage picture;
    ASSERT_TRUE(hgtest::CaptureScreen(dialog, picture));
    sessionScreen = hgtest::ReadText(picture);
    titles.push_back(hgtest::WindowTexts(dialog));
    for (int step = 0; step < 4; ++step) {
      if (auto* folder = dynamic_cast<wxTextCtrl*>(platform::FindDesignedControl(dialog, 1191))) {
        if (folder->IsShownOnScreen()) {
          EXPECT_TRUE(hgtest::PressControl(dialog, 1016));
          folder->SetValue(wxString::FromUTF8(Windows("out")));
        }
      }
      ASSERT_TRUE(hgtest::PressControl(dialog, ID_WIZNEXT)) << step;
      titles.push_back(hgtest::WindowTexts(dialog));
    }
    auto* finish = dynamic_cast<wxButton*>(platform::FindDesignedControl(dialog, ID_WIZFINISH));
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->GetLabelText(), "Restore");
    ASSERT_TRUE(hgtest::PressControl(dialog, ID_WIZFINISH));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return status->State() == kPageDone && tree_.BusyList().empty(); },
                                       std::chrono::seconds(120)));
    auto* list = dynamic_cast<wxListCtrl*>(platform::FindDesignedControl(dialog, 47946));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->GetItemCount(), 0);
    const long last = list->GetItemCount() - 1;
    EXPECT_EQ(list->GetItemText(last).utf8_string(), "Restore Completed - T");
    EXPECT_EQ(list->GetItemTextColour(last), wxColour(0, 0, 255)) << "the completion row is blue";
    ASSERT_TRUE(hgtest::PressControl(dialog, ID_WIZFINISH));
  });
  EXPECT_EQ(wizard.Run(), static_cast<int>(ID_WIZFINISH));
  EXPECT_TRUE(script.Ran());
  EXPECT_NE(sessionScreen.find("Backup Set"), std::string::npos) << sessionScreen;
  EXPECT_NE(sessionScreen.find("OK"), std::string::npos) << sessionScreen;
  const char* expected[] = {"Which Backup do you want to restore?", "Which Files do you want to restore?",
                            "Where do you want to restore?", "What do you want to do with matching files?",
                            "Do you want to restore now?"};
  ASSERT_EQ(titles.size(), 5u);
  for (std::size_t i = 0; i < titles.size(); ++i) EXPECT_NE(titles[i].find(expected[i]), std::string::npos) << titles[i];

  const std::string oracle = Posix("oracle");
  for (int session = 0; session < 3; ++session) {
    const std::string archive = platform::ToPosixPath(wizard.Data().sessionListings.at(session)->archivePath);
    ASSERT_EQ(hgtest::RunShell("unzip -qo " + hgtest::ShellQuote(archive) + " -d " + hgtest::ShellQuote(oracle)), 0);
  }
  EXPECT_EQ(BytesOf(test::TreeOf(Posix("out"))), BytesOf(test::TreeOf(oracle)));
}

}  // namespace
}  // namespace harrowg9
