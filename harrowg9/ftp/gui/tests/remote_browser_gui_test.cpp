// The remote-server browser, its drop-down "Save" button, its download-folder dialog and its
// property page as a user meets them under Xvfb: real clicks and keys through xdotool, rows read
// back from the screen with tesseract, and pyftpdlib on 127.0.0.1 as the server.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "harrowg9/ftp/gui/bx_cool_btn.h"
#include "harrowg9/ftp/gui/download_folder_dialog.h"
#include "harrowg9/ftp/gui/ftp_file_browse.h"
#include "harrowg9/ftp/gui/remote_prop_page.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/runner/extract_wizard_data.h"
#include "hgtest/test_root.h"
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
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_prompter.h"
#include "transfer_checks.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using hgtest::PeerFtpServer;

constexpr int IDD_BROWSE = 129;
constexpr int IDC_LIST = 1002;
constexpr int IDC_SAVE = 9015;
constexpr int IDC_SUBFOLDERS = 1530;
constexpr int IDC_SIZE = 1020;

void UseProfile() {
  platform::SetRegistryKey("Brindlecot");
  platform::SetProfileName("Harrowgleam\\9.00");
}

RemoteServerLogin LoginTo(const PeerFtpServer& server) {
  return {"127.0.0.1", server.User(), server.Password(), server.Port(), 1};
}

// The browser on screen and its list once the list holds a folder and a file; nulls until then.
std::pair<FtpFileBrowse*, wxListCtrl*> ListedBrowser() {
  auto* dialog = dynamic_cast<FtpFileBrowse*>(hgtest::WaitForWindowWithId(IDD_BROWSE, std::chrono::milliseconds(0)));
  if (dialog == nullptr) return {};
  auto* list = static_cast<wxListCtrl*>(platform::FindDesignedControl(*dialog, IDC_LIST));
  if (list == nullptr || list->GetItemCount() < 2) return {};
  return {dialog, list};
}

// Keeps `open` true while one of the window's pop-up menus is open.
void TrackMenus(wxWindow& window, bool& open) {
  window.Bind(wxEVT_MENU_OPEN, [&open](wxMenuEvent& event) {
    open = true;
    event.Skip();
  });
  window.Bind(wxEVT_MENU_CLOSE, [&open](wxMenuEvent& event) {
    open = false;
    event.Skip();
  });
}

TEST(RemoteBrowserWindow, RefusedLoginShowsTheMessageOnceAndLeavesNoDialog) {
  UseProfile();
  PeerFtpServer server(PeerFtpServer::kPyftpdlib);
  if (!server.Start()) GTEST_SKIP() << "pyftpdlib is not available";
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  prompter->AnswerMessageBox(platform::IDOK, "Failed to connect the remote server.");
  platform::ScopedPrompter scoped(prompter);
  RemoteServerLogin login = LoginTo(server);
  login.password = "wrong";
  EXPECT_EQ(RunFtpFileBrowse(0, "C:\\tasks\\t.hgs", login), platform::IDCANCEL);
  EXPECT_EQ(prompter->Asked().size(), 1u);
  EXPECT_EQ(hgtest::WaitForWindowWithId(IDD_BROWSE, std::chrono::milliseconds(0)), nullptr);
}

// The browser lists the server's top folder: the folder first, read from the screen; then the
// file row is selected and "Save To..." chosen from the Save button's menu with the keyboard.
TEST(RemoteBrowserWindow, ShowsFolderRowsFirstAndSavesAFileThroughTheDropDownMenu) {
  UseProfile();
  PeerFtpServer server(PeerFtpServer::kPyftpdlib);
  if (!server.Start()) GTEST_SKIP() << "pyftpdlib is not available";
  if (!hgtest::HaveProgram("tesseract") || !hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "no tesseract or xdotool";
  const std::string serverRoot = fs::path(server.PubFolder()).parent_path().string();
  hgtest::WriteRandomFile(serverRoot + "/notes.txt", 5000, 4);
  const std::string target = hgtest::MakeTempDir("saved");
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  prompter->AnswerFolder(platform::ToWindowsPath(target));
  platform::ScopedPrompter scoped(prompter);

  std::string firstRowText;
  int step = 0;
  hgtest::BackgroundInput input;
  hgtest::DialogAnswerer answerer;
  answerer.Press(
      {platform::IDCANCEL},
      [&] {
        auto* dialog = dynamic_cast<FtpFileBrowse*>(hgtest::WaitForWindowWithId(IDD_BROWSE, std::chrono::milliseconds(0)));
        if (dialog == nullptr) return false;
        auto* list = static_cast<wxListCtrl*>(platform::FindDesignedControl(*dialog, IDC_LIST));
        auto* save = dynamic_cast<BXCoolBtn*>(platform::FindDesignedControl(*dialog, IDC_SAVE));
        if (list == nullptr || save == nullptr || list->GetItemCount() < 2) return false;
        if (step == 0) {
          wxImage screen;
          wxRect row;
          if (!hgtest::CaptureScreen(*dialog, screen) || !list->GetItemRect(0, row)) return false;
          row.Offset(list->GetScreenPosition() - dialog->GetScreenPosition());
          row.Intersect(wxRect(wxPoint(0, 0), screen.GetSize()));
          firstRowText = hgtest::ReadText(screen.GetSubImage(row));
          // A list not yet painted reads empty: read it again at the next turn.
          if (firstRowText.find("pub") == std::string::npos) return false;
          const long fileRow = list->FindItem(-1, "notes.txt");
          if (fileRow < 0) return false;
          list->SetItemState(fileRow, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
          step = 1;
        }
        if (step == 1 && !save->IsMenuOpen()) {  // not opened yet
          const wxRect button = save->GetScreenRect();
          const wxPoint arrow(button.GetRight() - BXCoolBtn::kArrowWidth / 2, button.GetTop() + button.GetHeight() / 2);
          input.StartWhenIdle([arrow] { return hgtest::MouseAt(arrow); });
          return false;
        }
        // The menu is open: the first entry is chosen with the keyboard (again while the menu
        // stays open, as input may be dropped).
        if (save->IsMenuOpen()) {
          step = 2;
          input.StartWhenIdle([] { return hgtest::Xdotool("key Down Return"); });
        }
        // The browser ends itself once the file is saved; never pressing anything keeps the
        // answerer from closing it first.
        return false;
      },
      std::chrono::seconds(60));

  const int answer = RunFtpFileBrowse(0, "C:\\tasks\\t.hgs", LoginTo(server));
  input.Wait();
  EXPECT_NE(firstRowText.find("pub"), std::string::npos) << firstRowText;
  EXPECT_NE(firstRowText.find("Folder"), std::string::npos) << firstRowText;
  EXPECT_EQ(answer, platform::IDOK) << "Save To from the drop-down menu ends the browser";
  ASSERT_EQ(prompter->Asked().size(), 1u);
  EXPECT_NE(prompter->Asked()[0].summary.find("Select the Destination Folder"), std::string::npos)
      << prompter->Asked()[0].summary;
  ASSERT_TRUE(fs::exists(target + "/notes.txt"));
  EXPECT_EQ(hgtest::Md5Of(target + "/notes.txt"), hgtest::Md5Of(serverRoot + "/notes.txt"));
  EXPECT_EQ(platform::GetProfileString("Download", "Folder", ""), platform::ToWindowsPath(target));
}

// A keyboard user reaches the Save button's menu: the file row is chosen with End, the focus
// moves on with Tab to the button, and Alt+Down or F4 opens the menu; Save To saves the file.
TEST(RemoteBrowserWindow, KeysOpenTheSaveButtonsMenu) {
  UseProfile();
  PeerFtpServer server(PeerFtpServer::kPyftpdlib);
  if (!server.Start()) GTEST_SKIP() << "pyftpdlib is not available";
  if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "no xdotool";
  const std::string serverRoot = fs::path(server.PubFolder()).parent_path().string();
  hgtest::WriteRandomFile(serverRoot + "/notes.txt", 5000, 5);

  for (const char* menuKey : {"alt+Down", "F4"}) {
    SCOPED_TRACE(menuKey);
    const std::string target = hgtest::MakeTempDir("saved");
    auto prompter = std::make_shared<platform::ScriptedPrompter>();
    prompter->AnswerFolder(platform::ToWindowsPath(target));
    platform::ScopedPrompter scoped(prompter);
    int step = 0;
    std::atomic<int> tabs{0};
    hgtest::BackgroundInput input;
    hgtest::DialogAnswerer answerer;
    answerer.Press(
        {platform::IDCANCEL},
        [&] {
          auto* dialog =
              dynamic_cast<FtpFileBrowse*>(hgtest::WaitForWindowWithId(IDD_BROWSE, std::chrono::milliseconds(0)));
          if (dialog == nullptr) return false;
          auto* list = static_cast<wxListCtrl*>(platform::FindDesignedControl(*dialog, IDC_LIST));
          auto* save = dynamic_cast<BXCoolBtn*>(platform::FindDesignedControl(*dialog, IDC_SAVE));
          if (list == nullptr || save == nullptr || list->GetItemCount() < 2) return false;
          if (step == 0) {
            list->SetFocus();
            step = 1;
          }
          const long selected = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
          if (step == 1 && (selected < 0 || list->GetItemText(selected) != "notes.txt")) {
            input.StartWhenIdle([] { return hgtest::Xdotool("key End"); });
            return false;
          }
          step = std::max(step, 2);
          if (step == 2 && !save->HasFocus()) {
            // Each Tab once it has been taken: the button is a few controls on from the list.
            if (tabs < 8) {
              input.StartWhenIdle([&tabs] {
                ++tabs;
                return hgtest::Xdotool("key Tab");
              });
            }
            return false;
          }
          step = std::max(step, 3);
          if (!save->IsMenuOpen()) {
            const std::string keys = std::string("key ") + menuKey;
            input.StartWhenIdle([keys] { return hgtest::Xdotool(keys); });
            return false;
          }
          input.StartWhenIdle([] { return hgtest::Xdotool("key Down Return"); });
          return false;  // the browser ends itself once the file is saved
        },
        std::chrono::seconds(60));
    const int answer = RunFtpFileBrowse(0, "C:\\tasks\\t.hgs", LoginTo(server));
    input.Wait();
    EXPECT_EQ(answer, platform::IDOK);
    EXPECT_LE(tabs.load(), 8) << "Tab never reached the Save button";
    ASSERT_EQ(prompter->Asked().size(), 1u);
    EXPECT_NE(prompter->Asked()[0].summary.find("Select the Destination Folder"), std::string::npos);
    ASSERT_TRUE(fs::exists(target + "/notes.txt"));
    EXPECT_EQ(hgtest::Md5Of(target + "/notes.txt"), hgtest::Md5Of(serverRoot + "/notes.txt"));
  }
}

// The list's pop-up from the keyboard: Shift+F10 with nothing selected opens the folder's menu
// (read from the screen), whose New Folder starts naming the new folder; the typed name and Return
// rename it on the server.
TEST(RemoteBrowserWindow, KeysOpenTheFolderMenuAndNameANewFolder) {
  UseProfile();
  PeerFtpServer server(PeerFtpServer::kPyftpdlib);
  if (!server.Start()) GTEST_SKIP() << "pyftpdlib is not available";
  if (!hgtest::HaveProgram("tesseract") || !hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "no tesseract or xdotool";
  const std::string serverRoot = fs::path(server.PubFolder()).parent_path().string();
  hgtest::WriteRandomFile(serverRoot + "/notes.txt", 7000, 6);

  std::string folderMenuText;
  bool focused = false;
  hgtest::BackgroundInput input;
  hgtest::DialogAnswerer answerer;
  // The pop-ups' own events say when one is open; the screen is read only then, as reading it
  // runs events, and a menu opening meanwhile would hold that reading up.
  bool menuOpen = false;
  bool menuBound = false;
  const auto screenText = [](wxWindow& window) {
    wxImage screen;
    return hgtest::CaptureScreen(window, screen) ? hgtest::ReadText(screen) : std::string();
  };
  answerer.Press(
      {platform::IDCANCEL},
      [&] {
        const auto [dialog, list] = ListedBrowser();
        if (list == nullptr) return false;
        if (!menuBound) {
          TrackMenus(*dialog, menuOpen);
          menuBound = true;
        }
        const long selected = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        const auto rowNamed = [&](const std::string& name) {
          return std::any_of(dialog->Rows().begin(), dialog->Rows().end(),
                             [&](const RemoteListEntry& row) { return row.name == name; });
        };
        if (!focused) {
          list->SetFocus();
          focused = true;
        }
        // Each poll sends what the window's state asks for next; input a busy display dropped
        // is sent again.
        if (rowNamed("Reports")) return true;
        if (wxTextCtrl* edit = list->GetEditControl()) {
          if (edit->GetValue() != "Reports") {
            input.StartWhenIdle([] { return hgtest::Xdotool("key ctrl+a") && hgtest::Xdotool("type Reports"); });
          } else {
            input.StartWhenIdle([] { return hgtest::Xdotool("key Return"); });
          }
          return false;
        }
        if (rowNamed("NewFolder") || selected >= 0) return false;
        if (!menuOpen) {
          input.StartWhenIdle([] { return hgtest::Xdotool("key shift+F10"); });
        } else {
          const std::string text = screenText(*dialog);
          if (text.find("Refresh") != std::string::npos) {
            folderMenuText = text;
            input.StartWhenIdle([] { return hgtest::Xdotool("key f"); });
          }
        }
        return false;
      },
      std::chrono::seconds(90));

  EXPECT_EQ(RunFtpFileBrowse(0, "C:\\tasks\\t.hgs", LoginTo(server)), platform::IDCANCEL);
  input.Wait();
  EXPECT_NE(folderMenuText.find("Refresh"), std::string::npos) << folderMenuText;
  EXPECT_TRUE(fs::is_directory(serverRoot + "/Reports"));
  EXPECT_FALSE(fs::exists(serverRoot + "/NewFolder"));
}

// With only the keyboard: End and Home move the current row of a freshly filled list, and
// Shift+F10 opens the pop-up of the row's kind ("Files" for a file, "Folders" for a folder).
TEST(RemoteBrowserWindow, KeysOpenTheFilesAndFoldersMenusOfTheCurrentRow) {
  UseProfile();
  PeerFtpServer server(PeerFtpServer::kPyftpdlib);
  if (!server.Start()) GTEST_SKIP() << "pyftpdlib is not available";
  if (!hgtest::HaveProgram("tesseract") || !hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "no tesseract or xdotool";
  const std::string serverRoot = fs::path(server.PubFolder()).parent_path().string();
  hgtest::WriteRandomFile(serverRoot + "/notes.txt", 3000, 7);

  std::string filesMenuText;
  std::string foldersMenuText;
  bool focused = false;
  bool menuOpen = false;
  bool menuBound = false;
  hgtest::BackgroundInput input;
  hgtest::DialogAnswerer answerer;
  answerer.Press(
      {platform::IDCANCEL},
      [&] {
        const auto [dialog, list] = ListedBrowser();
        if (list == nullptr) return false;
        if (!menuBound) {
          // An Escape sent again to a pop-up that was closing would close the browser.
          dialog->Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) { event.Skip(event.GetKeyCode() != WXK_ESCAPE); });
          TrackMenus(*dialog, menuOpen);
          menuBound = true;
        }
        if (!focused) {
          list->SetFocus();
          focused = true;
        }
        const long last = list->GetItemCount() - 1;
        const long selected = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        const bool filesDone = !filesMenuText.empty();
        const bool foldersDone = !foldersMenuText.empty();
        if (menuOpen) {
          // Each pop-up read is closed with Escape, sent again while it stays open.
          wxImage screen;
          const std::string text = hgtest::CaptureScreen(*dialog, screen) ? hgtest::ReadText(screen) : std::string();
          const bool filesMenu = text.find("Notepad") != std::string::npos;
          if (filesMenu && !filesDone) filesMenuText = text;
          if (!filesMenu && filesDone && !foldersDone && text.find("Rename") != std::string::npos) foldersMenuText = text;
          if (filesMenu || !foldersMenuText.empty())
            input.StartWhenIdle([] { return hgtest::Xdotool("key Escape"); });
          return false;
        }
        if (foldersDone) return true;
        // Folders are listed first, so the last row is the file and the first the folder.
        const long wanted = filesDone ? 0 : last;
        if (selected != wanted) {
          input.StartWhenIdle([filesDone] { return hgtest::Xdotool(filesDone ? "key Home" : "key End"); });
        } else {
          input.StartWhenIdle([] { return hgtest::Xdotool("key shift+F10"); });
        }
        return false;
      },
      std::chrono::seconds(90));

  EXPECT_EQ(RunFtpFileBrowse(0, "C:\\tasks\\t.hgs", LoginTo(server)), platform::IDCANCEL);
  input.Wait();
  EXPECT_NE(filesMenuText.find("Notepad"), std::string::npos) << filesMenuText;
  EXPECT_NE(foldersMenuText.find("Rename"), std::string::npos) << foldersMenuText;
  EXPECT_EQ(foldersMenuText.find("Notepad"), std::string::npos) << foldersMenuText;
}

// The server dies while a file chosen with the keyboard comes down: the browser says the file
// could not be got, leaves no part of it in the folder, and stays open.
TEST(RemoteBrowserWindow, ServerKilledMidDownloadShowsTheErrorAndLeavesNoPartOfTheFile) {
  UseProfile();
  auto server = std::make_unique<PeerFtpServer>(PeerFtpServer::kPyftpdlib, hgtest::PeerFaults{-1, 100000});
  if (!server->Start()) GTEST_SKIP() << "pyftpdlib is not available";
  if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "no xdotool";
  const std::string serverRoot = fs::path(server->PubFolder()).parent_path().string();
  hgtest::WriteRandomFile(serverRoot + "/data.bin", 400000, 10);
  const std::string target = hgtest::MakeTempDir("saved");
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  prompter->AnswerFolder(platform::ToWindowsPath(target));
  prompter->AnswerMessageBox(platform::IDOK, "Error in getting the file");
  platform::ScopedPrompter scoped(prompter);
  const RemoteServerLogin login = LoginTo(*server);

  // The download stalls after its first bytes; the server is then ended.
  std::atomic<bool> killed = false;
  std::thread killer([&] {
    hgtest::WaitUntil([&] {
      const auto commands = server->Commands();
      return std::any_of(commands.begin(), commands.end(),
                         [](const std::string& line) { return line.find("RETR data.bin") != std::string::npos; });
    }, std::chrono::seconds(60));
    server.reset();
    killed = true;
  });

  bool focused = false;
  bool menuOpen = false;
  bool menuBound = false;
  bool keyChosen = false;
  bool chosen = false;
  hgtest::BackgroundInput input;
  hgtest::DialogAnswerer answerer;
  answerer.Press(
      {platform::IDCANCEL},
      [&] {
        if (chosen) return killed && !prompter->Asked().empty();
        const auto [dialog, list] = ListedBrowser();
        if (list == nullptr) return false;
        if (!menuBound) {
          TrackMenus(*dialog, menuOpen);
          menuBound = true;
        }
        if (!focused) {
          list->SetFocus();
          focused = true;
        }
        // "Save &To..." is chosen by its key, again while the pop-up stays open, as input may
        // be dropped.
        if (menuOpen) {
          keyChosen = true;
          input.StartWhenIdle([] { return hgtest::Xdotool("key t"); });
          return false;
        }
        chosen = keyChosen;
        if (chosen) return false;
        if (list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) != list->GetItemCount() - 1) {
          input.StartWhenIdle([] { return hgtest::Xdotool("key End"); });
        } else {
          input.StartWhenIdle([] { return hgtest::Xdotool("key shift+F10"); });
        }
        return false;
      },
      std::chrono::seconds(90));

  EXPECT_EQ(RunFtpFileBrowse(0, "C:\\tasks\\t.hgs", login), platform::IDCANCEL) << "the browser stays after the error";
  input.Wait();
  killer.join();
  EXPECT_TRUE(killed);
  ASSERT_EQ(prompter->Asked().size(), 2u);
  EXPECT_NE(prompter->Asked()[1].summary.find("Error in getting the file"), std::string::npos)
      << prompter->Asked()[1].summary;
  EXPECT_TRUE(fs::is_empty(target));
}

// Save To on a folder row asks for the local folder and hands a folder download to the main
// window; the browser stays disabled until the run says it is done, then closes.
TEST(RemoteBrowserWindow, FolderSaveToStartsADownloadRunAndClosesWhenItIsDone) {
  UseProfile();
  PeerFtpServer server(PeerFtpServer::kPyftpdlib);
  if (!server.Start()) GTEST_SKIP() << "pyftpdlib is not available";
  const std::string target = hgtest::MakeTempDir("tree");
  std::string requested;
  int kind = 0;
  platform::HWND owner = 0;
  const platform::HWND mainWindow = platform::CreateMessageTarget(
      [&](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM) -> platform::LRESULT {
        if (message != UM_START_RESTORE_REQUEST) return 0;
        const auto* request = reinterpret_cast<const ExtractWizardData*>(wParam);
        requested = request->selectionText + " -> " + request->targetFolder;
        kind = request->restoreKind;
        owner = request->ownerBrowser;
        return 1;
      });
  bool sawDisabled = false;
  int step = 0;
  hgtest::DialogAnswerer answerer;
  answerer.Press(
      {platform::IDCANCEL},
      [&] {
        auto* dialog = dynamic_cast<FtpFileBrowse*>(hgtest::WaitForWindowWithId(IDD_BROWSE, std::chrono::milliseconds(0)));
        if (dialog == nullptr) return false;
        auto* list = static_cast<wxListCtrl*>(platform::FindDesignedControl(*dialog, IDC_LIST));
        if (step == 0 && list->GetItemCount() >= 1) {
          dialog->SetMainWindow(mainWindow);
          list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
          step = 1;
          platform::PostMessage(platform::WindowHandleOf(dialog), platform::WM_COMMAND, 48011, 0);
        } else if (step == 1 && !requested.empty()) {
          sawDisabled = !dialog->IsEnabled();
          step = 2;
          platform::PostMessage(platform::WindowHandleOf(dialog), UM_REMOTE_DOWNLOAD_DONE, 1, 0);
        }
        return false;  // the browser ends itself
      },
      std::chrono::seconds(60));
  answerer.Press({platform::IDOK}, [&] {
    wxWindow* ask = hgtest::WaitForWindow("Download Folder", std::chrono::milliseconds(0));
    if (ask == nullptr) return false;
    static_cast<wxTextCtrl*>(platform::FindDesignedControl(*ask, 1182))->ChangeValue(platform::ToWindowsPath(target));
    return true;
  });
  const int answer = RunFtpFileBrowse(0, "C:\\tasks\\t.hgs", LoginTo(server));
  platform::DestroyMessageTarget(mainWindow);
  EXPECT_EQ(answer, platform::IDOK);
  EXPECT_EQ(kind, 98);
  EXPECT_EQ(requested, "//pub -> " + platform::ToWindowsPath(target));
  EXPECT_NE(owner, 0u);
  EXPECT_TRUE(sawDisabled);
  EXPECT_EQ(platform::GetProfileString("Download", "Folder", ""), platform::ToWindowsPath(target));
}

TEST(CoolButtonWindow, ReleasingOutsideSendsNothingAndAClickSendsOnce) {
  if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "no xdotool";
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Cool button", wxPoint(50, 50), wxSize(300, 200));
  auto* button = new BXCoolBtn();
  ASSERT_TRUE(button->Create("&Save", wxRect(20, 20, 120, 30), frame, IDC_SAVE));
  button->AddMenuItem(48011, "Save &To...");
  int commands = 0;
  platform::SetWindowMessageHandler(frame, platform::WM_COMMAND, [&](platform::WPARAM wParam, platform::LPARAM) {
    if ((wParam & 0xFFFF) == IDC_SAVE) ++commands;
    return 0;
  });
  frame->Show();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return button->IsShownOnScreen(); }));
  const wxRect rect = button->GetScreenRect();
  const wxPoint main(rect.GetLeft() + 20, rect.GetTop() + rect.GetHeight() / 2);
  const wxPoint outside(rect.GetLeft() + 20, rect.GetBottom() + 60);
  ASSERT_TRUE(hgtest::MouseAt(main, "mousedown 1"));
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return button->IsPressed(); }));
  ASSERT_TRUE(hgtest::MouseAt(outside, ""));
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return !button->IsPressed(); }));
  ASSERT_TRUE(hgtest::Xdotool("mouseup 1"));
  // A real click follows; the messages keep their order, so one command means the release
  // outside sent none.
  ASSERT_TRUE(hgtest::MouseAt(main, "click 1"));
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return commands >= 1; }));
  hgtest::RunEventsUntil([&] { return !button->IsPressed(); });
  EXPECT_EQ(commands, 1);
  frame->Destroy();
}

TEST(DownloadFolderWindow, CaptionHidesSubFoldersAndEmptyFolderIsRefused) {
  UseProfile();
  platform::WriteProfileString("Download", "Folder", "");
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  prompter->AnswerMessageBox(platform::IDOK, "Please enter or select a folder.");
  platform::ScopedPrompter scoped(prompter);
  bool subFoldersShown = true;
  hgtest::DialogAnswerer answerer;
  answerer.Press({platform::IDOK, platform::IDCANCEL}, [&] {
    wxWindow* dialog = hgtest::WaitForWindow("Compare Folder", std::chrono::milliseconds(0));
    if (dialog == nullptr) return false;
    subFoldersShown = platform::FindDesignedControl(*dialog, IDC_SUBFOLDERS)->IsShown();
    return true;
  });
  CDownloadFolder dialog(nullptr);
  dialog.m_strCaption = "Compare Folder";
  EXPECT_EQ(dialog.ShowModal(), platform::IDCANCEL);
  EXPECT_FALSE(subFoldersShown);
  EXPECT_EQ(prompter->Asked().size(), 1u);
  ASSERT_EQ(answerer.Dialogs().size(), 1u);
  EXPECT_TRUE(answerer.Dialogs()[0].answered);
}

TEST(RemotePropertiesWindow, UnknownSizeShowsAQuestionMark) {
  RemoteItemProperties item;
  item.server = "127.0.0.1";
  item.name = "report.txt";
  item.location = "/pub";
  std::string sizeText;
  std::string screenText;
  hgtest::DialogAnswerer answerer;
  answerer.Press({platform::IDOK}, [&] {
    wxWindow* sheet = hgtest::WaitForWindow("report.txt Properties", std::chrono::milliseconds(0));
    if (sheet == nullptr) return false;
    wxWindow* size = wxWindow::FindWindowById(platform::WxIdFromDesigned(IDC_SIZE), sheet);
    if (size == nullptr) return false;
    sizeText = size->GetLabel().utf8_string();
    wxImage screen;
    if (hgtest::CaptureScreen(*sheet, screen)) screenText = hgtest::ReadText(screen);
    return true;
  });
  ShowRemoteProperties(nullptr, item);
  EXPECT_EQ(sizeText, "?");
  if (hgtest::HaveProgram("tesseract")) {
    EXPECT_NE(screenText.find("127.0.0.1"), std::string::npos) << screenText;
  }
}

}  // namespace
}  // namespace harrowg9

