// The "Default Options" sheet as a user meets it: opened by its command from the main window,
// driven with the mouse and the keyboard through the X server (xdotool), OK storing just what
// the user changed on the pages shown.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "controls/gui/control_windows.h"
#include "controls/gui/tests/tree_item_named.h"
#include "controls/gui/tree_sheet_dialog.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/dialogs/config_advanced_page.h"
#include "harrowg9/dialogs/config_ftp1.h"
#include "harrowg9/dialogs/gui/option_page_windows.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/dialogs/tests/settings_fixture.h"
#include "harrowg9/shell/gui/main_frame_window.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/tests/test_clock.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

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

class DefaultOptionsSheetGui : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    for (const ProcessFolder folder : kMovable) saved_.push_back(GetProcessFolder(folder));
  }
  void TearDown() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) SetProcessFolder(kMovable[i], saved_[i]);
    SettingsTest::TearDown();
  }

  static constexpr ProcessFolder kMovable[] = {ProcessFolder::BackupSetPath, ProcessFolder::ScriptFolderPath,
                                               ProcessFolder::LogFolderPath, ProcessFolder::BackupFolderPath,
                                               ProcessFolder::TempPath};

 private:
  std::vector<std::string> saved_;
};

TEST_F(DefaultOptionsSheetGui, OpenedByItsCommandSilentTickedAndAHostWithItsLogonTypedOkStoresThemAndNothingElse) {
  if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  InstallControlWindows();
  InstallOptionPageWindows();
  TestClock clock;
  CMainFrame frame(clock);
  ASSERT_TRUE(frame.Create(CreateMainFrameWindow));
  frame.Window().Show(true);
  // The frame's own first status pane, which the sheet names itself in while open.
  frame.SetStatusPaneText(0, "Ready");

  std::string statusWhileOpen;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    statusWhileOpen = frame.GetStatusPaneText(0);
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
    // A server with a named logon needs its user id: Tab goes on through port, passive mode and
    // anonymous to it. One Tab at a time, each taken before the next; on a busy display the
    // page's later controls may not take part in the first round yet, so Tab goes round until
    // the user id field has the focus, as a user would.
    auto* user = static_cast<wxTextCtrl*>(Visible(dialog, 1049));
    ASSERT_NE(user, nullptr);
    for (int tab = 0; tab < 16 && !user->HasFocus(); ++tab) {
      wxWindow* before = wxWindow::FindFocus();
      ASSERT_TRUE(hgtest::Xdotool("key Tab"));
      ASSERT_TRUE(hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() != before; })) << "Tab " << tab;
    }
    ASSERT_TRUE(user->HasFocus());
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 ann"));
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return user->GetValue() == "ann"; })) << user->GetValue();

    // OK ends the sheet from its own loop.
    wxWindow* ok = platform::FindDesignedControl(dialog, platform::IDOK);
    ASSERT_TRUE(hgtest::MouseAt(ok->GetScreenRect().GetLeftTop() + wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2)));
  }, hgtest::ModalScript::Ending::ByInput);
  platform::PostMessage(frame.GetSafeHwnd(), platform::WM_COMMAND, ID_DEFAULT_OPTIONS, 0);
  // The sheet has closed once the status pane shows its old text again.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return script.Ran() && frame.GetStatusPaneText(0) == "Ready"; }));
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_EQ(statusWhileOpen, "Default Options");
  EXPECT_EQ(frame.GetStatusPaneText(0), "Ready");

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

// The program's folders in a test tree, the catalog folder holding a catalog and a file of
// another kind.
struct ProgramFolders {
  std::string root = hgtest::MakeTempDir("folders");
  std::string catalogs = root + "/Catalogs";
  ProgramFolders() {
    for (const char* folder : {"/Catalogs/Weekly", "/Scripts", "/Logs", "/Backup", "/Temp"})
      std::filesystem::create_directories(root + folder);
    WriteFile(catalogs + "/Weekly/Weekly 1.zif", "catalog");
    WriteFile(catalogs + "/Weekly/notes.txt", "not a catalog");
    SetProcessFolder(ProcessFolder::BackupSetPath, platform::ToWindowsPath(catalogs));
    SetProcessFolder(ProcessFolder::ScriptFolderPath, platform::ToWindowsPath(root + "/Scripts"));
    SetProcessFolder(ProcessFolder::LogFolderPath, platform::ToWindowsPath(root + "/Logs"));
    SetProcessFolder(ProcessFolder::BackupFolderPath, platform::ToWindowsPath(root + "/Backup"));
    SetProcessFolder(ProcessFolder::TempPath, platform::ToWindowsPath(root + "/Temp"));
  }
  static void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
};

// Opens the sheet by its command, types a catalog folder into the Setup page from the keyboard
// (in POSIX form, or in Windows form for the refused one: the field takes either) and presses
// OK; a refused move is answered and the sheet cancelled.
void MoveCatalogsThroughTheSheet(CMainFrame& frame, const std::string& target, bool refused) {
  std::optional<hgtest::DialogAnswerer> answerer;
  std::string failure;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    auto& tree = *static_cast<wxTreeCtrl*>(platform::FindDesignedControl(dialog, kPageTreeId));
    ASSERT_TRUE(ClickNode(tree, "Default Folders & Settings"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return Visible(dialog, 1028) != nullptr; }));
    auto* edit = static_cast<wxTextCtrl*>(Visible(dialog, 1028));
    // The folder held is shown in POSIX form.
    EXPECT_EQ(edit->GetValue().utf8_string(), platform::ToPosixPath(GetProcessFolder(ProcessFolder::BackupSetPath)));
    ASSERT_TRUE(hgtest::MouseAt(edit->GetScreenRect().GetLeftTop() + wxPoint(10, edit->GetSize().y / 2)));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return edit->HasFocus(); }));
    const std::string typed = refused ? platform::ToWindowsPath(target) : target;
    ASSERT_TRUE(hgtest::Xdotool("key ctrl+a BackSpace"));
    ASSERT_TRUE(hgtest::Xdotool("type --delay 5 " + hgtest::ShellQuote(typed)));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return edit->GetValue().utf8_string() == typed; })) << edit->GetValue();
    if (refused) answerer.emplace().Press({platform::IDOK});
    EXPECT_TRUE(hgtest::PressControl(dialog, platform::IDOK));
    if (refused) {
      ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !answerer->Dialogs().empty(); }));
      failure = answerer->Dialogs()[0].texts;
      EXPECT_TRUE(hgtest::PressControl(dialog, platform::IDCANCEL));
    }
  });
  platform::PostMessage(frame.GetSafeHwnd(), platform::WM_COMMAND, ID_DEFAULT_OPTIONS, 0);
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return script.Ran(); }));
  EXPECT_FALSE(script.LeftOpen());
  if (refused) {
    EXPECT_NE(failure.find("Failed to move the catalogs!"), std::string::npos) << failure;
  }
}

TEST_F(DefaultOptionsSheetGui, TheSetupPageMovesOnlyCatalogsKeepsTheOldOnesAndRefusesATargetInsideTheOldFolder) {
  if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  InstallControlWindows();
  InstallOptionPageWindows();
  ProgramFolders folders;
  TestClock clock;
  CMainFrame frame(clock);
  ASSERT_TRUE(frame.Create(CreateMainFrameWindow));
  frame.Window().Show(true);

  const std::string inside = folders.catalogs + "/Inner";
  MoveCatalogsThroughTheSheet(frame, inside, true);
  EXPECT_EQ(GetProcessFolder(ProcessFolder::BackupSetPath), platform::ToWindowsPath(folders.catalogs));
  EXPECT_FALSE(std::filesystem::exists(inside + "/Weekly"));

  const std::string moved = folders.root + "/Moved/Catalogs";
  MoveCatalogsThroughTheSheet(frame, moved, false);
  EXPECT_EQ(GetProcessFolder(ProcessFolder::BackupSetPath), platform::ToWindowsPath(moved));
  EXPECT_EQ(ReadSettingText(settings::kBackupSetPath), platform::ToWindowsPath(moved));
  EXPECT_EQ(hgtest::ReadFile(moved + "/Weekly/Weekly 1.zif"), "catalog");
  EXPECT_FALSE(std::filesystem::exists(moved + "/Weekly/notes.txt"));
  // The old folder keeps its files: a move copies, it never deletes.
  EXPECT_TRUE(std::filesystem::exists(folders.catalogs + "/Weekly/Weekly 1.zif"));
  EXPECT_TRUE(std::filesystem::exists(folders.catalogs + "/Weekly/notes.txt"));
  frame.Window().Destroy();
}

}  // namespace
}  // namespace harrowg9
