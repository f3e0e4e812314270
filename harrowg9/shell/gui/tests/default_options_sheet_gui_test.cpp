// The "Default Options" sheet as a user meets it: opened by its command from the main window,
// driven with the mouse and the keyboard through the X server (xdotool), OK storing just what
// the user changed on the pages shown.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <string>

#include "harrowg9/controls/gui/control_windows.h"
#include "harrowg9/controls/gui/tests/tree_item_named.h"
#include "harrowg9/controls/gui/tree_sheet_dialog.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/dialogs/config_advanced_page.h"
#include "harrowg9/dialogs/config_ftp1.h"
#include "harrowg9/dialogs/gui/option_page_windows.h"
#include "harrowg9/dialogs/tests/settings_fixture.h"
#include "harrowg9/shell/gui/main_frame_window.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/tests/test_clock.h"
#include "hgtest/test_root.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

class RecordingPanes : public StatusPaneSink {
 public:
  void SetStatusPaneText(int index, const std::string& text) override {
    if (index == 0) first = text;
  }
  std::string GetStatusPaneText(int index) const override { return index == 0 ? first : std::string(); }
  std::string first = "Ready";
};

// The control with the designed id that the user sees now (pages shown before keep theirs hidden).
wxWindow* Visible(wxWindow& root, int designedId) {
  for (wxWindow* child : root.GetChildren()) {
    if (platform::DesignedIdFromWx(child->GetId()) == designedId && child->IsShownOnScreen()) return child;
    if (wxWindow* found = Visible(*child, designedId)) return found;
  }
  return nullptr;
}


bool ClickNode(wxTreeCtrl& tree, const wxString& text) {
  const wxTreeItemId item = ItemNamed(tree, text);
  wxRect row;
  if (!item.IsOk() || !tree.GetBoundingRect(item, row, true)) return false;
  return hgtest::MouseAt(tree.ClientToScreen(row.GetPosition() + wxPoint(row.width / 2, row.height / 2)));
}

class DefaultOptionsSheetGui : public SettingsTest {};

TEST_F(DefaultOptionsSheetGui, OpenedByItsCommandSilentTickedAndAHostWithItsLogonTypedOkStoresThemAndNothingElse) {
  if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  InstallControlWindows();
  InstallOptionPageWindows();
  TestClock clock;
  CMainFrame frame(clock);
  ASSERT_TRUE(frame.Create(CreateMainFrameWindow));
  RecordingPanes panes;
  TaskTreeOutputs outputs;
  outputs.statusPanes = &panes;
  frame.TreeView().SetOutputs(outputs);
  frame.Window().Show(true);

  std::string statusWhileOpen;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    statusWhileOpen = panes.first;
    EXPECT_EQ(dialog.GetTitle(), "Default Options");
    auto& tree = *static_cast<wxTreeCtrl*>(platform::FindDesignedControl(dialog, kPageTreeId));
    ASSERT_TRUE(ClickNode(tree, "General"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return Visible(dialog, 1050) != nullptr; }));
    auto* silent = static_cast<wxCheckBox*>(Visible(dialog, 1050));
    ASSERT_TRUE(hgtest::MouseAt(silent->GetScreenRect().GetLeftTop() + wxPoint(8, silent->GetSize().y / 2)));
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return silent->GetValue(); }));

    // The remote pages' branch opens from the keyboard.
    ASSERT_TRUE(ClickNode(tree, "Remote Backup"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree.GetItemText(tree.GetSelection()) == "Remote Backup"; }));
    ASSERT_TRUE(hgtest::Xdotool("key Right"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree.IsExpanded(ItemNamed(tree, "Remote Backup")); }));
    ASSERT_TRUE(ClickNode(tree, "FTP Login"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return Visible(dialog, 1002) != nullptr; }));
    auto* host = static_cast<wxTextCtrl*>(Visible(dialog, 1002));
    ASSERT_TRUE(hgtest::MouseAt(host->GetScreenRect().GetLeftTop() + wxPoint(10, host->GetSize().y / 2)));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return host->HasFocus(); }));
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 ftp.example.org"));
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return host->GetValue() == "ftp.example.org"; })) << host->GetValue();
    // A server with a named logon needs its user id: Tab through port, passive mode and
    // anonymous to it.
    ASSERT_TRUE(hgtest::Xdotool("key Tab Tab Tab Tab"));
    auto* user = static_cast<wxTextCtrl*>(Visible(dialog, 1049));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return user->HasFocus(); }));
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 ann"));
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return user->GetValue() == "ann"; })) << user->GetValue();

    // OK ends the sheet from its own loop.
    wxWindow* ok = platform::FindDesignedControl(dialog, platform::IDOK);
    ASSERT_TRUE(hgtest::MouseAt(ok->GetScreenRect().GetLeftTop() + wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2)));
  }, hgtest::ModalScript::Ending::ByInput);
  platform::PostMessage(frame.GetSafeHwnd(), platform::WM_COMMAND, ID_DEFAULT_OPTIONS, 0);
  // The sheet has closed once the status pane shows its old text again.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return script.Ran() && panes.first == "Ready"; }));
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_EQ(statusWhileOpen, "Default Options");
  EXPECT_EQ(panes.first, "Ready");

  // What OK of the two pages stores with just those two changes, on a store that was empty.
  const std::string stored = StoredValues();
  Clear();
  CConfigAdvancedPage general(1, 0);
  general.m_bSilent = 1;
  ASSERT_TRUE(general.OnOK());
  CConfigFTP1 login(1, 0);
  login.m_strHost = "ftp.example.org";
  login.m_strLogon = "ann";
  ASSERT_TRUE(login.OnOK());
  EXPECT_EQ(stored, StoredValues());
  EXPECT_NE(stored.find("No Completion Message = 1"), std::string::npos) << stored;
  EXPECT_NE(stored.find("Host = \"ftp.example.org\""), std::string::npos) << stored;
  frame.Window().Destroy();
}

}  // namespace
}  // namespace harrowg9
