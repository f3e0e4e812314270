// The main frame's command table, its enable and check rules and where each command goes, with
// tasks and catalogs on disk, a scripted prompter and a window without a display.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "common/pending_runs.h"
#include "common/registry_helpers.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/shell/frame_commands.h"
#include "harrowg9/printing/program_print_setup.h"
#include "harrowg9/shell/help_and_web_links.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/tests/test_clock.h"
#include "harrowg9/views/batch_backup_question.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "platform/base/path_map.h"
#include "platform/kernel/message_loop.h"
#include "platform/process/shell_launcher.h"
#include "platform/process/shell_special_folders.h"
#include "platform/process/shell_user_dirs.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

TEST(FrameCommandTable, EveryLabelledCommandStandsInTheMenusOnceWithItsLabel) {
  const std::map<platform::UINT, std::string> labelled = {
      {148, "Refresh Catalogs"},   {5004, "Disk Space"},        {32809, "New Task"},
      {32810, "New ARJ"},          {32812, "New LHA"},          {32813, "Backup"},
      {43934, "Backup and Shutdown"}, {5017, "Copy Task"},      {9016, "Edit Task Script File"},
      {43907, "Import Script"},    {43910, "Back Up My E-mails"}, {43961, "Back Up My Windows mail"},
      {43943, "More Task scripts"}, {8511, "Import Task"},      {43918, "Schedule..."},
      {47938, "Backup Container"}, {5020, "Open Log File"},     {5021, "Delete Log File"},
      {5024, "Set Restore Point"}, {5026, "System Restore"},    {5027, "System Scheduler"},
      {43936, "User Scheduler"},   {43921, "Show Scheduler"},   {8487, "Delete Task"},
      {8805, "Reset"},             {8517, "Edit Catalog Comment"}, {32782, "Properties"},
      {8519, "Export Task"},       {8521, "Prepare Backup"},    {47937, "Restore"},
      {32780, "Default Options"},  {32792, "Fix Explorer Associations"},
      {32795, "Toggle Start Menu Icon"}, {32796, "Toggle Desktop Icon"}, {32808, "Toggle Tray Icon"},
      {32924, "Exit"},             {32932, "Order Information"}, {32933, "Welcome Page"},
      {43952, "Browse Remote Server"}, {43932, "Restore From"}, {43948, "Extract All From"},
      {43981, "Previous Version"}, {57607, "Print"},            {57609, "Print Preview"},
      {57665, "Close"},            {57670, "Help Contents"},    {8504, "Backup Summary"},
      {8507, "Event Log"},         {8508, "Backup History"},    {57664, "About"},
      {8736, "Support Page"},      {32861, "Home Page"},        {43953, "Sign On"},
      {8788, "Check Update"},      {57606, "Print Setup"},      {8737, "Reset Columns"},
      {416, "Black Style"}};
  std::set<platform::UINT> seen;
  for (const FrameCommand& command : FrameCommandTable()) {
    EXPECT_TRUE(seen.insert(command.id).second) << "twice: " << command.id;
    EXPECT_EQ(command.label.empty(), command.group == CommandGroup::Internal) << command.id;
  }
  for (const auto& [id, label] : labelled) {
    const FrameCommand* command = FindFrameCommand(id);
    ASSERT_NE(command, nullptr) << id;
    EXPECT_EQ(command->label, label) << id;
  }
  for (const platform::UINT id : {145u, 146u, 149u, 32772u, 32836u, 32920u}) {
    ASSERT_NE(FindFrameCommand(id), nullptr) << id;
    EXPECT_TRUE(FindFrameCommand(id)->label.empty()) << id;
  }
  EXPECT_EQ(FindFrameCommand(ID_ARRANGE_BY_NAME + 1)->label, "Arrange by Size");
  EXPECT_EQ(TrayMenu().front().id, ID_SHOW_MAXIMIZED);
  EXPECT_EQ(TrayMenu().front().label, "Harrowgleam");
}

class FrameCommandsTest : public test::TaskTreeTest {
 protected:
  void SetUp() override {
    test::TaskTreeTest::SetUp();
    ProgramFileName = "Harrowg9";
    InitProgramLog();
    OsClass = 6;
    ASSERT_TRUE(frame_.Create(CreateHeadlessFrameWindow));
    frame_.SetActiveRunCount([] { return 0; });
  }
  void TearDown() override {
    OsClass = 6;
    ShutdownWhenDoneFlag = 0;
    test::TaskTreeTest::TearDown();
  }

  CharrowgleamTreeView& Tree() { return frame_.TreeView(); }
  void Load() {
    Tree().LoadAllTasks();
    Select(0);
  }
  void Select(platform::HTREEITEM item) { frame_.WindowProc(UM_SELECT_TREE_ITEM, 0, item); }
  platform::HTREEITEM Task(const std::string& name) { return Tree().FindTaskItem(name); }
  platform::HTREEITEM Catalog(const std::string& task, const std::string& file) {
    return Tree().FindCatalogItemByPath(Task(task), file);
  }
  void Command(platform::UINT id) { frame_.WindowProc(platform::WM_COMMAND, id, 0); }
  std::string ProgramLog() const {
    const std::string path = platform::ToPosixPath(ProgramLogPath());
    return std::filesystem::exists(path) ? hgtest::ReadFile(path) : std::string();
  }
  // The enabled state of each id, as one text ("id:1 id:0 ...") for readable failures.
  std::string Enabled(std::initializer_list<platform::UINT> ids) const {
    std::string text;
    for (const platform::UINT id : ids)
      text += std::to_string(id) + (frame_.IsCommandEnabled(id) ? ":1 " : ":0 ");
    return text;
  }

  TestClock clock_;
  CMainFrame frame_{clock_};
};

TEST_F(FrameCommandsTest, EnableRulesFollowTheSelectionRunsTrayAndSystem) {
  WriteTask("Daily", {"d.zif"});
  WriteTask("Weekly", {"w.zif"});
  Load();
  // Edit task, schedule, delete, reset, restore, print, close, exit.
  const auto ids = {9016u, 43918u, 8487u, 8805u, 47937u, 57607u, 57665u, 32924u};
  EXPECT_EQ(Enabled(ids), "9016:0 43918:0 8487:0 8805:0 47937:0 57607:0 57665:0 32924:1 ");

  // A task: the list shows its options under the task's caption, which prints too.
  Select(Task("Daily"));
  EXPECT_EQ(Enabled(ids), "9016:1 43918:1 8487:1 8805:1 47937:1 57607:1 57665:0 32924:1 ");

  CCatalogItem* daily = Tree().GetRecord(Task("Daily")).get();
  ASSERT_EQ(platform::SendMessage(Tree().GetSafeHwnd(), UM_TASK_STARTING, reinterpret_cast<platform::WPARAM>(daily),
                                  kRunBackup),
            1);
  EXPECT_EQ(Enabled(ids), "9016:1 43918:1 8487:0 8805:0 47937:1 57607:1 57665:0 32924:1 ");
  platform::SendMessage(Tree().GetSafeHwnd(), UM_TASK_FINISHED, reinterpret_cast<platform::WPARAM>(daily), 0);

  // A catalog: the list shows its archive, so it prints; no task commands.
  Select(Catalog("Weekly", "w.zif"));
  EXPECT_EQ(Enabled(ids), "9016:0 43918:1 8487:0 8805:0 47937:1 57607:1 57665:0 32924:1 ");
  // Update wants a complete catalog, repair an incomplete one: exactly one of them.
  EXPECT_NE(frame_.IsCommandEnabled(ID_UPDATE_CATALOG), frame_.IsCommandEnabled(ID_REPAIR_INCOMPLETE_CATALOG));

  Command(ID_TOGGLE_TRAY_ICON);
  EXPECT_TRUE(frame_.IsCommandEnabled(ID_APP_CLOSE));
  EXPECT_TRUE(frame_.IsCommandChecked(ID_TOGGLE_TRAY_ICON));
  Command(ID_TOGGLE_TRAY_ICON);
  EXPECT_FALSE(frame_.IsCommandEnabled(ID_APP_CLOSE));
  EXPECT_FALSE(frame_.IsCommandChecked(ID_TOGGLE_TRAY_ICON));

  // Presets by the system's class: e-mails, windows mail, system state, registry.
  const auto presets = {43910u, 43961u, 43931u, 43960u};
  OsClass = 4;
  EXPECT_EQ(Enabled(presets), "43910:1 43961:0 43931:1 43960:1 ");
  OsClass = 6;
  EXPECT_EQ(Enabled(presets), "43910:0 43961:1 43931:0 43960:1 ");

  // The batch waits for the pending runs and a pending shutdown.
  EXPECT_TRUE(frame_.IsCommandEnabled(ID_BATCH_BACKUP));
  {
    PendingRunToken pending = CountPendingRun();
    EXPECT_FALSE(frame_.IsCommandEnabled(ID_BATCH_BACKUP));
  }
  ShutdownWhenDoneFlag = 1;
  EXPECT_FALSE(frame_.IsCommandEnabled(ID_BATCH_BACKUP));
  ShutdownWhenDoneFlag = 0;

  EXPECT_TRUE(frame_.IsCommandChecked(ID_VIEW_DETAILS));
  EXPECT_TRUE(frame_.IsCommandChecked(static_cast<platform::UINT>(ApplicationLook)));
}

// The tree's menu on a node other than the selection makes that node current until its command
// has run; the frame's controls asking their states meanwhile leave it current, so the command
// still acts on the node the menu was opened on.
TEST_F(FrameCommandsTest, AskingTreeCommandStatesKeepsTheMenusNode) {
  WriteTask("Alpha", {"a.zif"});
  WriteTask("Bravo", {"b.zif"});
  Load();
  Select(Task("Alpha"));
  Tree().SetCurrentItem(Task("Bravo"));
  EXPECT_TRUE(frame_.IsCommandEnabled(ID_RESET_TASK));
  EXPECT_EQ(Tree().CurrentItem(), Task("Bravo"));
}

TEST_F(FrameCommandsTest, CommandsGoToTheTreeTheListOrSayTheyAreNotThereYet) {
  WriteTask("Daily", {"d.zif"});
  WriteTask("Weekly", {"w.zif"});
  Load();

  // The tree's reset, on the selected task: asked through the tree's question.
  Select(Task("Weekly"));
  prompter_->AnswerTaskDialog({platform::IDNO, 0, false}, "Reset \"Weekly\"");
  Command(ID_RESET_TASK);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);

  // The list's own commands: a catalog's rows, all selected.
  Select(Catalog("Weekly", "w.zif"));
  ASSERT_GT(frame_.ListView().RowCount(), 0);
  Command(ID_EDIT_SELECT_ALL);
  EXPECT_EQ(frame_.ListView().SelectedCount(), frame_.ListView().RowCount());
  Command(ID_VIEW_LIST);
  EXPECT_TRUE(frame_.IsCommandChecked(ID_VIEW_LIST));
  Command(ID_VIEW_DETAILS);

  // Print Preview goes to the file list; with no window to show it in, it cannot start.
  prompter_->AnswerMessageBox(platform::IDOK, "Command failed.");
  Command(ID_FILE_PRINT_LIST_PREVIEW);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);

  // Refresh Catalogs reads the tasks from disk again and keeps the selected task.
  Select(Task("Weekly"));
  WriteTask("Monthly", {"m.zif"});
  Command(ID_REFRESH_CATALOGS);
  EXPECT_NE(Task("Monthly"), 0u);
  EXPECT_EQ(Tree().GetSelectedItem(), Task("Weekly"));

  // Styles are a radio group kept in the profile.
  Command(415);
  EXPECT_TRUE(frame_.IsCommandChecked(415));
  EXPECT_FALSE(frame_.IsCommandChecked(416));
  EXPECT_EQ(ReadSetting(settings::kApplicationLook), 415);
}

// "Backup Container" does what its window answers: nothing without a window or after Cancel;
// after Backup with "Shutdown after backup" the batch runs with the computer to shut down after
// it (no task is ticked here, so only the exit check is started).
TEST_F(FrameCommandsTest, BackupContainerRunsTheBatchItsWindowAnswers) {
  Load();
  Command(ID_BATCH_BACKUP);
  EXPECT_NE(ProgramLog().find("Backup Container: no window to ask"), std::string::npos);

  const std::vector<BatchBackupAnswer> answers = {{false, 1}, {true, 1}};
  std::size_t asked = 0;
  SetBatchBackupWindow([&](platform::HWND owner, CharrowgleamTreeView& tree) {
    EXPECT_EQ(owner, frame_.GetSafeHwnd());
    EXPECT_EQ(&tree, &Tree());
    return answers.at(asked++);
  });
  RunFailureFlag = 1;
  platform::MSG posted{};
  Command(ID_BATCH_BACKUP);
  EXPECT_EQ(ShutdownWhenDoneFlag, 0);
  EXPECT_FALSE(platform::PeekMessage(&posted, frame_.GetSafeHwnd(), platform::WM_COMMAND, platform::WM_COMMAND,
                                     platform::PM_REMOVE));
  Command(ID_BATCH_BACKUP);
  SetBatchBackupWindow({});
  EXPECT_EQ(asked, 2u);
  EXPECT_EQ(ShutdownWhenDoneFlag, 1);
  EXPECT_EQ(RunFailureFlag, 0);
  ASSERT_TRUE(platform::PeekMessage(&posted, frame_.GetSafeHwnd(), platform::WM_COMMAND, platform::WM_COMMAND,
                                    platform::PM_REMOVE));
  EXPECT_EQ(posted.wParam, ID_START_EXIT_TIMER);
}

class RecordingLauncher : public platform::ShellLauncher {
 public:
  bool Launch(const std::vector<std::string>& argv, const std::string&) override {
    launched.push_back(argv);
    return true;
  }
  std::vector<std::vector<std::string>> launched;
};

// The two toggles make and remove the menu entry and the desktop launcher of the installed
// program (checked while there); a place that has no folder is told, not passed over.
TEST_F(FrameCommandsTest, ShortcutTogglesMakeAndRemoveTheMenuEntryAndTheDesktopLauncher) {
  Load();
  const std::string programs = hgtest::MakeTempDir("programs");
  hgtest::WriteFile(programs + "/Harrowg9", "");
  std::filesystem::permissions(programs + "/Harrowg9", std::filesystem::perms::owner_all);
  WriteRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path", platform::ToWindowsPath(programs));
  const std::string desktop = platform::SpecialFolderLocation(platform::CSIDL_DESKTOPDIRECTORY);
  std::filesystem::create_directories(desktop);
  const struct {
    platform::UINT command;
    std::string entry;
  } cases[] = {
      {ID_TOGGLE_START_MENU_ICON, platform::XdgDataHome() + "/applications/Harrowgleam 9.desktop"},
      {ID_TOGGLE_DESKTOP_ICON, desktop + "/Harrowgleam 9.desktop"},
  };
  for (const auto& c : cases) {
    Command(c.command);
    ASSERT_TRUE(std::filesystem::exists(c.entry)) << c.command;
    EXPECT_NE(hgtest::ReadFile(c.entry).find("Exec=" + programs + "/Harrowg9\n"), std::string::npos);
    EXPECT_TRUE(frame_.IsCommandChecked(c.command));
    Command(c.command);
    EXPECT_FALSE(std::filesystem::exists(c.entry)) << c.command;
    EXPECT_FALSE(frame_.IsCommandChecked(c.command));
  }
  EXPECT_TRUE(prompter_->Asked().empty());

  std::filesystem::remove_all(desktop);
  prompter_->AnswerMessageBox(platform::IDOK, "The desktop launcher could not be made in " + desktop +
                                                  ": the folder does not exist.");
  Command(ID_TOGGLE_DESKTOP_ICON);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
}

// There is no System Restore here: the command says so instead of naming a tool of another system.
TEST_F(FrameCommandsTest, SystemRestoreSaysThatThereIsNone) {
  Load();
  prompter_->AnswerMessageBox(platform::IDOK, "System Restore does not exist on this system.");
  Command(ID_SYSTEM_RESTORE);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
}

// Help Contents opens the help page of the installation (a missing one is told); a window's
// Help opens its topic, the folder's blanks encoded; the web links open their addresses, and the
// welcome page and order information their topics of the page.
TEST_F(FrameCommandsTest, HelpAndWebLinksOpenInTheBrowser) {
  Load();
  auto launcher = std::make_shared<RecordingLauncher>();
  const auto previous = platform::SetShellLauncher(launcher);
  const std::string folder = hgtest::MakeTempDir("installed programs");
  InstalledPath = platform::ToWindowsPath(folder);

  prompter_->AnswerMessageBox(platform::IDOK, "Cannot open the help");
  Command(ID_HELP);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  EXPECT_TRUE(launcher->launched.empty());
  hgtest::WriteFile(folder + "/hgm.html", "<html></html>");
  Command(ID_HELP);
  ShowContextHelp(0x20000 + 129);
  for (const platform::UINT link : {ID_HOME_PAGE, ID_SUPPORT_PAGE, ID_SIGN_ON, ID_CHECK_UPDATE, ID_WELCOME_PAGE,
                                    ID_ORDER_INFORMATION})
    Command(link);

  std::string encodedFolder = folder;
  encodedFolder.replace(encodedFolder.find(' '), 1, "%20");
  const std::vector<std::vector<std::string>> expected = {
      {"xdg-open", folder + "/hgm.html"},
      {"xdg-open", "file://" + encodedFolder + "/hgm.html#129"},
      {"xdg-open", "https://www.harrowgleam.example/"},
      {"xdg-open", "https://www.harrowgleam.example/support"},
      {"xdg-open", "https://backup.harrowgleam.example/signon"},
      {"xdg-open", "https://www.harrowgleam.example/update?app=hgm&ver=9.2&build=0020291330&lang=eng"},
      {"xdg-open", "file://" + encodedFolder + "/hgm.html#readme-0"},
      {"xdg-open", "file://" + encodedFolder + "/hgm.html#readme-1"},
  };
  EXPECT_EQ(launcher->launched, expected);
  InstalledPath.clear();
  platform::SetShellLauncher(previous);
}

// Print Setup keeps the printer and page for the session: a later print dialog starts from that
// printer; Cancel keeps the earlier choice.
TEST_F(FrameCommandsTest, PrintSetupIsWhereLaterPrintsStart) {
  Load();
  prompter_->AnswerPrintSetup({"Office Laser", platform::DMORIENT_LANDSCAPE, platform::DMPAPER_A4, 2});
  Command(ID_FILE_PRINT_SETUP);
  prompter_->CancelPrintSetup();
  Command(ID_FILE_PRINT_SETUP);
  const platform::PrintSetupSettings kept = ProgramPrintSetup();
  EXPECT_EQ(kept.printerName, "Office Laser");
  EXPECT_EQ(kept.orientation, platform::DMORIENT_LANDSCAPE);
  EXPECT_EQ(kept.paperSize, platform::DMPAPER_A4);
  const auto asked = prompter_->Asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(std::get<platform::PrintSetupRequest>(asked[1].request).settings.printerName, "Office Laser");
  SetProgramPrintSetup({});
}

TEST_F(FrameCommandsTest, StatusPanesStartWithTheirTextsAndATaskListsItsOptions) {
  const char* const initial[kStatusPaneCount] = {"0 file(s)", "No task", "No file open", "0 Files", "O - 0 KB",
                                                 "C - 0 KB", "0%"};
  for (int pane = 0; pane < kStatusPaneCount; ++pane)
    EXPECT_EQ(frame_.GetStatusPaneText(pane).find(initial[pane]), 0u) << pane;

  frame_.SetStatusPaneText(7, "outside");
  frame_.SetStatusPaneText(-1, "outside");
  for (int pane = 0; pane < kStatusPaneCount; ++pane) EXPECT_NE(frame_.GetStatusPaneText(pane), "outside");
  EXPECT_EQ(frame_.GetStatusPaneText(7), "");

  WriteTask("Daily", {"d.zif"});
  Load();
  Select(Task("Daily"));
  EXPECT_EQ(frame_.ListView().ListKind(), kListKindTaskOptions);
  EXPECT_EQ(frame_.GetStatusPaneText(0), "Task Properties");
  EXPECT_EQ(frame_.GetStatusPaneText(1), "Daily");

  Select(Catalog("Daily", "d.zif"));
  EXPECT_EQ(frame_.ListView().ListKind(), kListKindArchive);
  EXPECT_EQ(frame_.GetStatusPaneText(3).find("1 File"), 0u) << frame_.GetStatusPaneText(3);
}

TEST_F(FrameCommandsTest, TheTrayIconTakesAMinimisedWindowAndBringsItBack) {
  frame_.Window().Show(true);
  // Without the icon a minimise keeps the window, and Close does nothing.
  frame_.WindowProc(platform::WM_SIZE, kSizeMinimized, 0);
  EXPECT_TRUE(frame_.Window().IsVisible());
  Command(ID_APP_CLOSE);
  EXPECT_NE(frame_.GetSafeHwnd(), 0u);

  Command(ID_TOGGLE_TRAY_ICON);
  frame_.WindowProc(platform::WM_SIZE, kSizeMinimized, 0);
  EXPECT_FALSE(frame_.Window().IsVisible());
  EXPECT_EQ(frame_.WindowProc(kTrayNotification, kTrayIconId + 1, platform::WM_LBUTTONDBLCLK), 0);
  EXPECT_FALSE(frame_.Window().IsVisible());
  EXPECT_EQ(frame_.WindowProc(kTrayNotification, kTrayIconId, platform::WM_LBUTTONDBLCLK), 1);
  EXPECT_TRUE(frame_.Window().IsVisible());

  // Switching the icon off shows the window too.
  frame_.Window().Show(false);
  Command(ID_TOGGLE_TRAY_ICON);
  EXPECT_TRUE(frame_.Window().IsVisible());
}

// A damaged ZIP archive is offered a repair; a foreign one is only named; silently nothing is asked.
TEST_F(FrameCommandsTest, OpenArchiveFileOffersARepairOfADamagedZip) {
  WriteTask("Daily", {"d.zif"});
  Load();
  Select(Task("Daily"));
  const std::string posixZip = posixFolder_ + "/cut.zip";
  hgtest::WriteFile(posixFolder_ + "/in/a.txt", std::string(4000, 'a'));
  hgtest::WriteFile(posixFolder_ + "/in/b.txt", std::string(4000, 'b'));
  ASSERT_EQ(hgtest::ShellOutput("cd " + hgtest::ShellQuote(posixFolder_ + "/in") + " && zip -q " +
                                hgtest::ShellQuote(posixZip) + " a.txt b.txt 2>&1"),
            "");
  const std::string whole = hgtest::ReadFile(posixZip);
  // The central directory is cut off: the members stay, the archive cannot be listed.
  hgtest::WriteFile(posixZip, whole.substr(0, whole.size() - 60));
  const std::string zip = Windows("cut.zip");

  EXPECT_EQ(frame_.OpenArchiveFile(zip, kOpenSilently | kOpenSelectItem), 0u);
  EXPECT_TRUE(prompter_->Asked().empty());

  prompter_->AnswerMessageBox(platform::IDNO, "is not a valid archive, and cannot be opened.");
  EXPECT_EQ(frame_.OpenArchiveFile(zip, kOpenSelectItem), 0u);

  prompter_->AnswerMessageBox(platform::IDYES, "Harrowgleam can attempt to repair it.");
  const platform::HTREEITEM repaired = frame_.OpenArchiveFile(zip, kOpenSelectItem);
  ASSERT_NE(repaired, 0u);
  EXPECT_EQ(Tree().GetSelectedItem(), repaired);
  EXPECT_EQ(Tree().Nodes().Parent(repaired), Task("Daily"));
  EXPECT_EQ(frame_.GetLastOpenFolder(), folder_);

  // A repair that cannot help ends in the plain refusal, and nothing is added.
  hgtest::WriteFile(posixFolder_ + "/junk.zip", "PK\x03\x04 and nothing that makes an archive");
  prompter_->AnswerMessageBox(platform::IDYES, "Harrowgleam can attempt to repair it.");
  prompter_->AnswerMessageBox(platform::IDOK);  // the repair's own failure
  prompter_->AnswerMessageBox(platform::IDOK, "is not a valid archive, and cannot be opened");
  const std::size_t asked = prompter_->Asked().size();
  EXPECT_EQ(frame_.OpenArchiveFile(Windows("junk.zip"), kOpenSelectItem), 0u);
  EXPECT_EQ(prompter_->Asked().size(), asked + 3);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  EXPECT_EQ(Tree().GetSelectedItem(), repaired);

  hgtest::WriteFile(posixFolder_ + "/bad.tar", "not a tar at all, cut short");
  prompter_->AnswerMessageBox(platform::IDOK, "is not a valid archive, and cannot be opened");
  EXPECT_EQ(frame_.OpenArchiveFile(Windows("bad.tar"), 0), 0u);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
}

}  // namespace
}  // namespace harrowg9
