// The remote-server browser reached from the main window's ribbon button on an FTP task, as a user
// meets it under Xvfb, against pyftpdlib and vsftpd on 127.0.0.1: the password a task does not
// keep is typed with real keys, the rows are read back from the screen with tesseract and Escape
// closes the browser; a folder's Save To runs a real restore run that downloads the folder and
// tells the browser when it is done.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>

#include "common/pending_runs.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/remote_kinds.h"
#include "harrowg9/engine/restore_run_thread.h"
#include "harrowg9/ftp/gui/run_ftp_file_browse.h"
#include "harrowg9/ftp/remote_server_browser.h"
#include "harrowg9/runner/run_thread_factory.h"
#include "harrowg9/shell/gui/main_frame_window.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/tests/test_clock.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "harrowg9/wizards/gui/wizard_page_factories.h"
#include "harrowg9/wizards/password_dlg.h"
#include "peer_ftp_server.h"
#include "platform/base/path_map.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/background_input.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/message_box.h"
#include "transfer_checks.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;

constexpr int kBrowserId = 129;
constexpr int kPasswordEdit = 1112;
constexpr int kRemoteList = 1002;
constexpr int kSaveToCommand = 48011;
constexpr int kFolderEdit = 1182;
constexpr int kSubFolders = 1530;

class RemoteBrowseGui : public test::TaskTreeTest {
 protected:
  void SetUp() override {
    test::TaskTreeTest::SetUp();
    previousBrowser_ = SetRemoteServerBrowser(RunFtpFileBrowse);
    previousPassword_ = CPasswordDlg::SetRunner(RunPasswordDialog);
  }
  void TearDown() override {
    SetRemoteServerBrowser(std::move(previousBrowser_));
    CPasswordDlg::SetRunner(std::move(previousPassword_));
    test::TaskTreeTest::TearDown();
  }

  void WriteFtpTask(const std::string& name, const hgtest::PeerFtpServer& server, int savePassword) {
    CTaskJob job;
    job.Reset();
    job.CreatePages();
    job.m_strSources = "\"C:\\Data\"";
    job.m_nRemoteKind = kRemoteKindFtp;
    job.m_pFTP1->m_strHost = "127.0.0.1";
    job.m_pFTP1->m_strLogon = server.User();
    job.m_pFTP1->m_strPassword = savePassword ? server.Password() : "";
    job.m_pFTP1->m_bSavePassword = savePassword;
    job.m_pFTP1->m_nPort = server.Port();
    job.m_pFTP1->m_bPassive = 1;
    ASSERT_EQ(WriteTaskScript(MakeTaskScriptPath(name), job, "D:\\Backups\\" + name + ".zip"), 1);
    // The tree lists the tasks by their backup-set folders.
    fs::create_directories(posixFolder_ + "/Sets/" + name);
  }

  RemoteServerBrowser previousBrowser_;
  CPasswordDlg::Runner previousPassword_;
};

// The ribbon's button bar under `root` that holds the button; null when none does.
wxRibbonButtonBar* ButtonBarHolding(wxWindow& root, int buttonId) {
  for (wxWindow* child : root.GetChildren()) {
    auto* buttons = dynamic_cast<wxRibbonButtonBar*>(child);
    if (buttons != nullptr && buttons->GetItemById(buttonId) != nullptr) return buttons;
    if (wxRibbonButtonBar* deeper = ButtonBarHolding(*child, buttonId)) return deeper;
  }
  return nullptr;
}

// The main window over the tasks, with the task selected and the browse button found on its ribbon.
struct ShownFrame {
  TestClock clock;
  CMainFrame frame{clock};
  wxFrame* window = nullptr;
  wxRibbonButtonBar* buttons = nullptr;
  int entryId = platform::WxIdFromDesigned(ID_BROWSE_REMOTE_SERVER);

  wxRibbonButtonBar* Show(const std::string& task) {
    if (!frame.Create(CreateMainFrameWindow)) return nullptr;
    frame.SetActiveRunCount([] { return 0; });
    frame.TreeView().LoadAllTasks();
    frame.Window().Show(true);
    window = dynamic_cast<wxFrame*>(hgtest::WaitForWindow("Harrowgleam 9"));
    if (window == nullptr) return nullptr;
    frame.WindowProc(UM_SELECT_TREE_ITEM, 0, frame.TreeView().FindTaskItem(task));
    window->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    buttons = ButtonBarHolding(*window, entryId);
    return buttons;
  }
  // The button clicked; returns when what it opened has closed.
  void Choose() {
    wxRibbonButtonBarEvent chosen(wxEVT_RIBBONBUTTONBAR_CLICKED, entryId, buttons, buttons->GetItemById(entryId));
    chosen.SetEventObject(buttons);
    buttons->GetEventHandler()->ProcessEvent(chosen);
  }
  bool Close() {
    window->Close();
    return hgtest::RunEventsUntil([&] { return !platform::IsWindow(frame.GetSafeHwnd()); });
  }
};

// The text tesseract reads on a row of the browser's list.
std::string ReadRow(wxWindow& dialog, wxListCtrl& list, long row) {
  wxImage screen;
  wxRect rect;
  if (!hgtest::CaptureScreen(dialog, screen) || !list.GetItemRect(row, rect)) return "";
  rect.Offset(list.GetScreenPosition() - dialog.GetScreenPosition());
  rect.Intersect(wxRect(wxPoint(0, 0), screen.GetSize()));
  return hgtest::ReadText(screen.GetSubImage(rect));
}

class RemoteBrowseOnPeers : public RemoteBrowseGui, public testing::WithParamInterface<hgtest::PeerFtpServer::Kind> {};

TEST_P(RemoteBrowseOnPeers, MenuEntryOnAnFtpTaskAsksThePasswordAndShowsTheServersRows) {
  hgtest::PeerFtpServer server(GetParam());
  if (!server.Start()) GTEST_SKIP() << server.Name() << " is not available";
  if (!hgtest::HaveProgram("tesseract") || !hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "no tesseract or xdotool";
  const std::string serverRoot = fs::path(server.PubFolder()).parent_path().string();
  hgtest::WriteFile(serverRoot + "/ledger.txt", "remote bytes");
  WriteFtpTask("Site", server, 0);

  ShownFrame shown;
  ASSERT_NE(shown.Show("Site"), nullptr);
  EXPECT_TRUE(shown.frame.IsCommandEnabled(ID_BROWSE_REMOTE_SERVER));

  hgtest::BackgroundInput input;
  hgtest::DialogAnswerer answerer;
  // The password, typed into its box, and Return, which ends the dialog. Select-all first makes
  // a resent attempt replace what an earlier one typed.
  answerer.Press(
      {platform::IDCANCEL},
      [&] {
        wxWindow* dialog = hgtest::WaitForWindowWithId(CPasswordDlg::kTemplateId, std::chrono::milliseconds(0));
        if (dialog == nullptr) return false;
        wxWindow* edit = platform::FindDesignedControl(*dialog, kPasswordEdit);
        if (edit == nullptr) return false;
        if (!edit->HasFocus()) {
          edit->SetFocus();
          return false;
        }
        const std::string password = server.Password();
        input.StartWhenIdle([password] {
          return hgtest::FocusTopLevel("Password") && hgtest::Xdotool("key --clearmodifiers ctrl+a BackSpace") &&
                 (password.empty() || hgtest::Xdotool("type --delay 30 " + password)) &&
                 hgtest::Xdotool("key Return");
        });
        return false;
      },
      std::chrono::seconds(60));
  std::string folderRow;
  std::string fileRow;
  bool watchingKeys = false;
  bool escapeReached = false;
  bool openAfterEscape = false;
  answerer.Press(
      {platform::IDCANCEL},
      [&] {
        wxWindow* dialog = hgtest::WaitForWindowWithId(kBrowserId, std::chrono::milliseconds(0));
        if (dialog == nullptr) return false;
        auto* list = dynamic_cast<wxListCtrl*>(platform::FindDesignedControl(*dialog, kRemoteList));
        if (list == nullptr || list->GetItemCount() < 2) return false;
        // Read again until the rows have been painted.
        if (folderRow.empty() || fileRow.empty()) {
          folderRow = ReadRow(*dialog, *list, 0);
          fileRow = ReadRow(*dialog, *list, list->FindItem(-1, "ledger.txt"));
          return false;
        }
        // The keys go to the list, as after a click on it.
        wxWindow* focus = wxWindow::FindFocus();
        if (focus == nullptr || !dialog->IsDescendant(focus)) {
          list->SetFocus();
          return false;
        }
        // Looked at only while the browser is shown: once Escape came it should be gone.
        if (escapeReached) {
          openAfterEscape = true;
          return false;
        }
        if (!watchingKeys) {
          watchingKeys = true;
          dialog->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE) escapeReached = true;
            event.Skip();
          });
        }
        input.StartWhenIdle(
            [] { return hgtest::FocusTopLevel("Remote Server Browse") && hgtest::Xdotool("key Escape"); });
        return false;
      },
      std::chrono::seconds(60));
  shown.Choose();
  input.Wait();

  // The browser follows only a password dialog that ended with OK, here by its Return key.
  ASSERT_EQ(answerer.Dialogs().size(), 2u);
  EXPECT_TRUE(escapeReached);
  EXPECT_FALSE(openAfterEscape) << "the browser ends by its Escape key";
  EXPECT_NE(folderRow.find("pub"), std::string::npos) << folderRow;
  EXPECT_NE(folderRow.find("Folder"), std::string::npos) << folderRow;
  EXPECT_NE(fileRow.find("ledger.txt"), std::string::npos) << fileRow;
  EXPECT_TRUE(prompter_->Asked().empty()) << "no error box on the way";
  EXPECT_TRUE(shown.Close());
}

INSTANTIATE_TEST_SUITE_P(Peers, RemoteBrowseOnPeers,
                         testing::Values(hgtest::PeerFtpServer::kPyftpdlib, hgtest::PeerFtpServer::kVsftpd),
                         [](const testing::TestParamInfo<hgtest::PeerFtpServer::Kind>& info) {
                           return std::string(info.param == hgtest::PeerFtpServer::kPyftpdlib ? "pyftpdlib" : "vsftpd");
                         });

// Save To on a folder row: the frame starts a restore run that downloads the folder with the
// task's own login; the browser stays disabled until the run says the download is done, then
// closes.
TEST_F(RemoteBrowseGui, FolderSaveToDownloadsTheTreeThroughARestoreRunAndClosesTheBrowser) {
  hgtest::PeerFtpServer server(hgtest::PeerFtpServer::kPyftpdlib);
  if (!server.Start()) GTEST_SKIP() << "pyftpdlib is not available";
  hgtest::WriteFile(server.PubFolder() + "/top.txt", "at the top\n");
  hgtest::WriteRandomFile(server.MakeFolder("sub/deeper") + "/data.bin", 70000, 3);
  hgtest::WriteFile(server.PubFolder() + "/sub/note.txt", "below\n");
  WriteFtpTask("Site", server, 1);
  RunThreadFactory runs;
  runs.restore = NewRestoreRunThread;
  SetRunThreadFactory(std::move(runs));
  const std::string target = hgtest::MakeTempDir("download");

  ShownFrame shown;
  ASSERT_NE(shown.Show("Site"), nullptr);
  // Folder downloads go to the program's main window.
  wxWindow* previousTop = wxTheApp->GetTopWindow();
  wxTheApp->SetTopWindow(shown.window);

  bool sawDisabled = false;
  bool openAfterRun = false;
  int step = 0;
  hgtest::DialogAnswerer answerer;
  answerer.Press(
      {platform::IDCANCEL},
      [&] {
        wxWindow* dialog = hgtest::WaitForWindowWithId(kBrowserId, std::chrono::milliseconds(0));
        if (dialog == nullptr) return false;
        auto* list = dynamic_cast<wxListCtrl*>(platform::FindDesignedControl(*dialog, kRemoteList));
        if (step == 0 && list != nullptr && list->FindItem(-1, "pub") >= 0) {
          list->SetItemState(list->FindItem(-1, "pub"), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
          step = 1;
          platform::PostMessage(platform::WindowHandleOf(dialog), platform::WM_COMMAND, kSaveToCommand, 0);
        } else if (step == 1 && !dialog->IsEnabled()) {
          sawDisabled = true;
        } else if (sawDisabled && dialog->IsEnabled()) {
          openAfterRun = true;
        }
        return false;  // the browser ends itself when the run is done
      },
      std::chrono::seconds(90));
  answerer.Press({platform::IDOK}, [&] {
    wxWindow* ask = hgtest::WaitForWindow("Download Folder", std::chrono::milliseconds(0));
    if (ask == nullptr) return false;
    static_cast<wxTextCtrl*>(platform::FindDesignedControl(*ask, kFolderEdit))->ChangeValue(platform::ToWindowsPath(target));
    static_cast<wxCheckBox*>(platform::FindDesignedControl(*ask, kSubFolders))->SetValue(true);
    return true;
  });
  shown.Choose();
  ASSERT_TRUE(hgtest::RunEventsUntil([] { return PendingRunCount() == 0; }, std::chrono::seconds(60)));
  wxTheApp->SetTopWindow(previousTop);
  SetRunThreadFactory({});

  ASSERT_EQ(answerer.Dialogs().size(), 2u);
  EXPECT_TRUE(sawDisabled);
  EXPECT_FALSE(openAfterRun) << "the browser closes when the run tells it the download is done";
  EXPECT_EQ(hgtest::RunShell("diff -r " + hgtest::ShellQuote(server.PubFolder()) + " " + hgtest::ShellQuote(target)), 0)
      << hgtest::ShellOutput("find " + hgtest::ShellQuote(target));
  EXPECT_TRUE(shown.Close());
}

}  // namespace
}  // namespace harrowg9
