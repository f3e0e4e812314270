// The tree's commands without a window: the enable rules over every kind of current item,
// reset and delete with their questions, the task's log, the batch run, the schedules, the
// stand-ins, drops on a task and the drag scrolling.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/pending_runs.h"
#include "controls/prepare_backup_window.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/tasks/task_schedule.h"
#include "harrowg9/tasks/task_script_reader.h"
#include "harrowg9/tasks/task_script_rewriters.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "harrowg9/views/tree_drag_scroll.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/tests/shared/queue_serving_wait.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "platform/process/shell_launcher.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;

// Takes the place of the shell: it notes the arguments and reports success without starting a
// program.
class RecordingLauncher : public platform::ShellLauncher {
 public:
  bool Launch(const std::vector<std::string>& argv, const std::string&) override {
    launched.push_back(argv);
    return true;
  }
  std::vector<std::vector<std::string>> launched;
};

class TaskTreeCommandsTest : public test::TaskTreeTest {
 protected:
  void SetUp() override {
    test::TaskTreeTest::SetUp();
    ProgramFileName = "Harrowg9";
    InitProgramLog();
    // The frame stands in for the main window and keeps what the tree sends or posts to it, so the
    // tests can compare commands in the order they arrived.
    frame_ = platform::CreateMessageTarget(
        [this](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
          if (message == platform::WM_COMMAND) commands_.push_back(wParam);
          if (message == UM_TASK_SCRIPT_CHANGED) {
            // The posted message owns its string. TakeOwned takes it over from wParam, and a
            // message without one is skipped.
            if (auto path = platform::TakeOwned<std::string>(wParam)) changed_.push_back(*path);
          }
          return platform::LRESULT{0};
        });
    // The tree is given the frame's handle, so the frame must exist before it and is destroyed
    // after it in TearDown.
    tree_ = std::make_unique<CharrowgleamTreeView>(frame_);
    // The launcher is shared by the process, so the one in place before is kept and put back in
    // TearDown.
    previousLauncher_ = platform::SetShellLauncher(launcher_);
  }
  void TearDown() override {
    platform::SetShellLauncher(previousLauncher_);
    tree_.reset();
    platform::DestroyMessageTarget(frame_);
    ShutdownWhenDoneFlag = 0;
    test::TaskTreeTest::TearDown();
  }

  // Tests write their task scripts before this call, because the tree takes its tasks from them.
  void Load() { tree_->LoadAllTasks(); }
  HTREEITEM Task(const std::string& name) const { return tree_->FindTaskItem(name); }
  // The catalog is searched under its task's node, so equal file names in two tasks do not get
  // mixed up.
  HTREEITEM Catalog(const std::string& task, const std::string& file) const {
    return tree_->FindCatalogItemByPath(Task(task), file);
  }
  platform::LRESULT Send(platform::UINT message, CCatalogItem* record, platform::LPARAM lParam) {
    // The bare record pointer travels in wParam, so the caller must know that the tree still holds
    // the record.
    return platform::SendMessage(tree_->GetSafeHwnd(), message, reinterpret_cast<platform::WPARAM>(record), lParam);
  }
  // A log that does not exist yet reads as empty, so a search in it finds nothing and the check
  // fails normally.
  std::string ProgramLog() const {
    const std::string path = platform::ToPosixPath(ProgramLogPath());
    return fs::exists(path) ? hgtest::ReadFile(path) : std::string();
  }
  // The path is relative to the fixture's folder, with forward slashes.
  bool Exists(const std::string& relative) const { return fs::exists(posixFolder_ + "/" + relative); }
  // Posts to the frame have arrived.
  bool Delivered(const std::function<bool()>& condition) { return hgtest::WaitServingQueue(condition); }

  platform::HWND frame_ = 0;
  std::vector<platform::WPARAM> commands_;
  std::vector<std::string> changed_;
  std::unique_ptr<CharrowgleamTreeView> tree_;
  std::shared_ptr<RecordingLauncher> launcher_ = std::make_shared<RecordingLauncher>();
  std::shared_ptr<platform::ShellLauncher> previousLauncher_;
};

}  // namespace

// Every command's rule over the kinds of current item: catalogs with and without their entry
// block, busy ones, a folder node inside a catalog, idle and busy tasks, and no item at all.
TEST_F(TaskTreeCommandsTest, EnableRulesFollowTheCurrentItem) {
  WriteTask("Docs", {"a.zif", "b.zif"});
  Load();
  const std::shared_ptr<CCatalogItem> b = tree_->GetRecord(Catalog("Docs", "b.zif"));
  b->m_pArchiveListing->entriesPresent = 0;  // as a catalog whose entry block was never written
  // This catalog exists in memory only. Its one entry, "docs\x.txt", lies in a folder, so
  // expanding the catalog yields a folder node to test.
  auto listing = test::MakeListing(MakeBackupSetFilePath("Docs", "c.zif"), {{"docs\\x.txt"}});
  const HTREEITEM inMemory = tree_->AddCatalogItems(*listing, Task("Docs"));
  tree_->OnItemExpanding(inMemory);
  // The children are made by the expansion above. If there are none the handle is 0, and the
  // ASSERT stops the test before the "folder node" case could repeat the "no item" case.
  const HTREEITEM folder = tree_->Nodes().Children(inMemory).empty() ? 0 : tree_->Nodes().Children(inMemory).front();
  ASSERT_NE(folder, 0u);

  // These seven commands share one rule: an idle catalog that has its entries. Mail is kept apart
  // because it also needs mail to be available.
  const platform::WPARAM catalogCommands[] = {ID_COPY_BACKUP, ID_MOVE_BACKUP, ID_BURN_BACKUP, ID_RECREATE_BACKUP_VOLUME,
                                              ID_VERIFY_DISC_BACKUP, ID_REPAIR_COMPRESSED_BACKUP, ID_UPDATE_CATALOG};
  // These five share the rule of an idle task. Prepare Backup is not among them, as it stays
  // enabled for a busy one.
  const platform::WPARAM taskCommands[] = {ID_RESET_TASK, ID_DELETE_TASK, ID_EXPORT_TASK, ID_OPEN_LOG_FILE,
                                           ID_DELETE_LOG_FILE};
  // The flags give the expected state of one command or group each. The field record covers
  // commands that need just some current item: it is false only in the last case.
  struct Case {
    const char* what;
    HTREEITEM item;
    int runKind;
    bool catalogOps, repairIncomplete, comment, record, prepare, taskOps;
  };
  // Pairs of cases use the same item idle and then busy. A run turns off the catalog group, the
  // repair of an incomplete catalog and the task group, but not the comment, the restore or the
  // preparation.
  const Case cases[] = {
      {"catalog with entries", Catalog("Docs", "a.zif"), kRunIdle, true, false, true, true, false, false},
      {"busy catalog", Catalog("Docs", "a.zif"), kRunRestore, false, false, true, true, false, false},
      {"catalog without entry block", Catalog("Docs", "b.zif"), kRunIdle, false, true, true, true, false, false},
      {"busy incomplete catalog", Catalog("Docs", "b.zif"), kRunBackup, false, false, true, true, false, false},
      {"folder node", folder, kRunIdle, false, false, true, true, false, false},
      {"idle task", Task("Docs"), kRunIdle, false, false, false, true, true, true},
      {"busy task", Task("Docs"), kRunBackup, false, false, false, true, true, false},
      {"no item", 0, kRunIdle, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree_->SetCurrentItem(c.item);
    // The run kind is set on the record the tree itself holds, so the rules see it at once. With
    // no item there is no record to change.
    if (const std::shared_ptr<CCatalogItem> record = tree_->GetRecord(c.item)) record->m_nRunKind = c.runKind;
    for (const platform::WPARAM id : catalogCommands) EXPECT_EQ(tree_->IsCommandEnabled(id), c.catalogOps) << id;
    // Mail is off in every case here, as no mail check has been installed yet.
    EXPECT_FALSE(tree_->IsCommandEnabled(ID_MAIL_BACKUP));
    EXPECT_EQ(tree_->IsCommandEnabled(ID_REPAIR_INCOMPLETE_CATALOG), c.repairIncomplete);
    EXPECT_EQ(tree_->IsCommandEnabled(ID_EDIT_CATALOG_COMMENT), c.comment);
    for (const platform::WPARAM id : {ID_RECREATE_CATALOG, ID_TREE_RESTORE, ID_BROWSE_REMOTE_SERVER})
      EXPECT_EQ(tree_->IsCommandEnabled(id), c.record) << id;
    EXPECT_EQ(tree_->IsCommandEnabled(ID_PREPARE_BACKUP), c.prepare);
    for (const platform::WPARAM id : taskCommands) EXPECT_EQ(tree_->IsCommandEnabled(id), c.taskOps) << id;
    // Properties is enabled in all the cases, even without a current item.
    EXPECT_TRUE(tree_->IsCommandEnabled(ID_TREE_PROPERTIES));
    // Later cases reuse the same records, so each must be left idle again.
    if (const std::shared_ptr<CCatalogItem> record = tree_->GetRecord(c.item)) record->m_nRunKind = kRunIdle;
  }

  // Mail follows the catalog rule once mail can be sent.
  tree_->SetMailAvailable([] { return true; });
  tree_->SetCurrentItem(Catalog("Docs", "a.zif"));
  EXPECT_TRUE(tree_->IsCommandEnabled(ID_MAIL_BACKUP));
  // Being able to send mail is not enough: a catalog without its entry block still fails the
  // catalog rule.
  tree_->SetCurrentItem(Catalog("Docs", "b.zif"));
  EXPECT_FALSE(tree_->IsCommandEnabled(ID_MAIL_BACKUP));
  // False tells the caller that the tree does not handle this command. Elsewhere the tree itself
  // posts it to the frame.
  EXPECT_FALSE(tree_->OnCommand(ID_START_EXIT_TIMER));
}

// Each operation that has not arrived says so in a box and in the program log; a greyed
// command runs nothing.
TEST_F(TaskTreeCommandsTest, StandInsShowAndLogTheirLine) {
  WriteTask("Docs", {"a.zif"});
  Load();
  // onTask picks the current item that makes the command enabled. On a wrong item the command
  // would be greyed and show no line.
  const struct {
    platform::WPARAM id;
    bool onTask;
    const char* line;
  } cases[] = {
      {ID_COPY_BACKUP, false, "Copying a backup is not available yet"},
      {ID_MOVE_BACKUP, false, "Moving a backup is not available yet"},
      {ID_BURN_BACKUP, false, "Burning a backup onto a disc is not available yet"},
      {ID_RECREATE_BACKUP_VOLUME, false, "Recreating a backup volume is not available yet"},
      {ID_VERIFY_DISC_BACKUP, false, "Verifying a disc backup is not available yet"},
      {ID_REPAIR_COMPRESSED_BACKUP, false, "Repairing a compressed backup is not available yet"},
      {ID_UPDATE_CATALOG, false, "Updating a catalog is not available yet"},
      {ID_RECREATE_CATALOG, false, "Recreating a catalog is not available yet"},
      {ID_TREE_PROPERTIES, false, "The properties window is not available yet"},
      {ID_PREPARE_BACKUP, true, "Preparing a backup is not available yet"},
      {ID_EXPORT_TASK, true, "Exporting a task is not available yet"},
      {ID_TREE_RESTORE, false, "The restore wizard is not available yet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    tree_->SetCurrentItem(c.onTask ? Task("Docs") : Catalog("Docs", "a.zif"));
    // The answer is queued before the command runs and is tied to the expected line, so the box
    // must show the same text as the log.
    prompter_->AnswerMessageBox(platform::IDOK, c.line);
    EXPECT_TRUE(tree_->OnCommand(c.id));
    EXPECT_NE(ProgramLog().find(c.line), std::string::npos);
  }
  // A double click on a task has the main window edit it; on a catalog it does nothing.
  commands_.clear();
  tree_->SelectItem(Task("Docs"));
  tree_->OnDblClk();
  tree_->SelectItem(Catalog("Docs", "a.zif"));
  tree_->OnDblClk();
  // The list is compared without waiting, so the command must already have reached the frame. One
  // entry shows that the double click on the catalog added nothing.
  EXPECT_EQ(commands_, std::vector<platform::WPARAM>{ID_EDIT_TASK});

  // A greyed command still returns true, as the tree knows it. That it did nothing is seen from
  // the number of questions, which must not grow.
  const std::size_t asked = prompter_->Asked().size();
  tree_->SetCurrentItem(Task("Docs"));
  EXPECT_TRUE(tree_->OnCommand(ID_COPY_BACKUP));  // greyed for a task
  EXPECT_EQ(prompter_->Asked().size(), asked);
}

// The browse command hands on the task the current item belongs to, whatever its depth.
TEST_F(TaskTreeCommandsTest, BrowseRemoteServerNamesTheTaskOfTheCurrentItem) {
  WriteTask("Docs", {"a.zif"});
  Load();
  std::vector<platform::HTREEITEM> browsed;
  TaskTreeOutputs outputs;
  outputs.browseRemoteServer = [&](platform::HTREEITEM task) { browsed.push_back(task); };
  tree_->SetOutputs(std::move(outputs));
  // The task itself and a catalog one level below it must both hand on the task's node, hence the
  // same handle twice.
  for (const platform::HTREEITEM current : {Task("Docs"), Catalog("Docs", "a.zif")}) {
    tree_->SetCurrentItem(current);
    EXPECT_TRUE(tree_->OnCommand(ID_BROWSE_REMOTE_SERVER));
  }
  EXPECT_EQ(browsed, (std::vector<platform::HTREEITEM>{Task("Docs"), Task("Docs")}));
  EXPECT_TRUE(prompter_->Asked().empty());
}

// With the program's catalog commands installed, each command reaches its own with the current
// catalog's node and its task's node (Recreate: the catalog's record and the task's name; Export:
// the task's name), and shows no stand-in.
TEST_F(TaskTreeCommandsTest, CatalogCommandsReachTheProgramsHandlers) {
  WriteTask("Docs", {"a.zif"});
  Load();
  std::vector<std::string> calls;
  // Makes a handler for commands that take two nodes. It checks both nodes and adds its own name
  // to the list; calls is held by reference, so the handlers must not run after this test.
  const auto record = [&](const char* name) {
    return [&calls, name, this](HTREEITEM catalog, HTREEITEM task) {
      EXPECT_EQ(catalog, Catalog("Docs", "a.zif"));
      EXPECT_EQ(task, Task("Docs"));
      calls.push_back(name);
    };
  };
  CatalogCommandHandlers handlers;
  handlers.updateCatalog = record("update");
  handlers.repairIncompleteCatalog = record("repair incomplete");
  handlers.repairBackupSet = record("repair");
  handlers.verifyDiscBackup = record("verify");
  handlers.recreateBackupVolume = record("recreate volume");
  // The four transfer commands share one handler and differ in the mode. The node checks come from
  // record("transfer"), then the mode is added to the entry just pushed: Copy gives "transfer 0",
  // Move 1, Burn 2 and Mail 3.
  handlers.transferBackupSet = [&](HTREEITEM catalog, HTREEITEM task, int mode) {
    record("transfer")(catalog, task);
    calls.back() += " " + std::to_string(mode);
  };
  handlers.recreateCatalog = [&](const std::shared_ptr<CCatalogItem>& catalog, const std::string& task) {
    EXPECT_EQ(catalog, tree_->GetRecord(Catalog("Docs", "a.zif")));
    EXPECT_EQ(task, "Docs");
    calls.push_back("recreate");
  };
  handlers.exportTask = [&](const std::string& task) { calls.push_back("export " + task); };
  tree_->SetCatalogCommands(std::move(handlers));

  tree_->SetCurrentItem(Catalog("Docs", "a.zif"));
  // The tree keeps the record alive through its shared pointer, so the bare pointer stays good
  // while the catalog is in the tree.
  CCatalogItem* catalog = tree_->GetRecord(Catalog("Docs", "a.zif")).get();
  // The entries are read from the catalog file and marked present, because the commands below are
  // enabled only for a catalog with entries.
  ASSERT_EQ(ReadZifEntries(catalog->m_strCatalogPath, *catalog->m_pArchiveListing), 1);
  catalog->m_pArchiveListing->entriesPresent = 1;
  tree_->SetMailAvailable([] { return true; });
  // The handlers note themselves in the order of this list, which is the order expected in calls.
  for (const platform::WPARAM id : {ID_UPDATE_CATALOG, ID_VERIFY_DISC_BACKUP, ID_REPAIR_COMPRESSED_BACKUP,
                                    ID_RECREATE_CATALOG, ID_RECREATE_BACKUP_VOLUME, ID_COPY_BACKUP, ID_MOVE_BACKUP,
                                    ID_BURN_BACKUP, ID_MAIL_BACKUP})
    EXPECT_TRUE(tree_->OnCommand(id));
  // The repair of an incomplete catalog has the opposite condition, so the entries are marked
  // missing before it runs.
  catalog->m_pArchiveListing->entriesPresent = 0;
  EXPECT_TRUE(tree_->OnCommand(ID_REPAIR_INCOMPLETE_CATALOG));
  tree_->SetCurrentItem(Task("Docs"));
  EXPECT_TRUE(tree_->OnCommand(ID_EXPORT_TASK));
  EXPECT_EQ(calls, (std::vector<std::string>{"update", "verify", "repair", "recreate", "recreate volume",
                                             "transfer 0", "transfer 1", "transfer 2", "transfer 3",
                                             "repair incomplete", "export Docs"}));
  EXPECT_TRUE(prompter_->Asked().empty());
}

// Prepare Backup opens with the task's script and node once the program registers the dialog.
TEST_F(TaskTreeCommandsTest, PrepareBackupReachesTheRegisteredDialog) {
  WriteTask("Docs", {"a.zif"});
  Load();
  std::vector<std::pair<std::string, HTREEITEM>> opened;
  // The opener notes the script path and the node, and no window is opened.
  SetPrepareBackupOpener([&](platform::HWND, const std::string& script, HTREEITEM task) { opened.emplace_back(script, task); });
  tree_->SetCurrentItem(Task("Docs"));
  EXPECT_TRUE(tree_->OnCommand(ID_PREPARE_BACKUP));
  // The opener refers to a local list, so it is removed before the ASSERT, which could leave the
  // test early.
  SetPrepareBackupOpener(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, MakeTaskScriptPath("Docs"));
  EXPECT_EQ(opened[0].second, Task("Docs"));
  EXPECT_TRUE(prompter_->Asked().empty());
}

// Reset asks, then takes the catalogs and the log and keeps the task; No changes nothing; a
// busy task is reported without a question; delete takes script, catalogs, log and schedule.
TEST_F(TaskTreeCommandsTest, ResetAndDeleteAskAndRemoveWhatBelongsToTheTask) {
  WriteTask("Daily", {"d.zif"});
  WriteTask("Weekly", {"w1.zif", "w2.zif"});
  Load();
  hgtest::WriteFile(posixFolder_ + "/Logs/Weekly.log", "log");
  hgtest::WriteFile(posixFolder_ + "/Logs/Daily.log", "log");
  const std::string resetQuestion = "Warning: Reset \"Weekly\"";

  // The answer No makes the reset return 0 with catalogs and log untouched. The name is given in
  // lower case, so the lookup must ignore case while the question shows the task's own spelling.
  prompter_->AnswerTaskDialog({platform::IDNO, 0, false}, resetQuestion);
  EXPECT_EQ(tree_->ResetTaskByName("weekly", true), 0);
  EXPECT_TRUE(Exists("Sets/Weekly/w1.zif"));
  EXPECT_TRUE(Exists("Logs/Weekly.log"));

  CCatalogItem* weekly = tree_->GetRecord(Task("Weekly")).get();
  // The starting message makes the task busy until the finished message below. Its record is
  // fetched beforehand and stays with the tree.
  ASSERT_EQ(Send(UM_TASK_STARTING, weekly, kRunBackup), 1);
  prompter_->AnswerMessageBox(platform::IDOK, "cannot be removed because it");
  tree_->SetCurrentItem(Task("Weekly"));
  EXPECT_FALSE(tree_->IsCommandEnabled(ID_RESET_TASK));
  // The greyed command would run nothing, so the reset is called directly to reach the box. It
  // returns 0 and the catalogs stay.
  EXPECT_EQ(tree_->ResetTask(Task("Weekly"), true), 0);
  EXPECT_TRUE(Exists("Sets/Weekly/w2.zif"));
  Send(UM_TASK_FINISHED, weekly, 0);

  prompter_->AnswerTaskDialog({platform::IDYES, 0, false}, resetQuestion);
  // The task is idle again, so this time the reset goes through the command, with its question
  // answered Yes.
  tree_->SetCurrentItem(Task("Weekly"));
  EXPECT_TRUE(tree_->OnCommand(ID_RESET_TASK));
  // The task's node and script survive the reset, while its catalog nodes, catalog files and log
  // go. The log of "Daily" shows that other tasks are left alone.
  EXPECT_TRUE(tree_->Nodes().Exists(Task("Weekly")));
  EXPECT_TRUE(tree_->Nodes().Children(Task("Weekly")).empty());
  EXPECT_FALSE(Exists("Sets/Weekly/w1.zif"));
  EXPECT_FALSE(Exists("Sets/Weekly/w2.zif"));
  EXPECT_FALSE(Exists("Logs/Weekly.log"));
  EXPECT_TRUE(fs::exists(platform::ToPosixPath(MakeTaskScriptPath("Weekly"))));
  EXPECT_TRUE(Exists("Logs/Daily.log"));
  // The change notice to the frame is posted, so it arrives only once the queue is served.
  EXPECT_TRUE(Delivered([&] { return !changed_.empty(); }));

  prompter_->AnswerTaskDialog({platform::IDYES, 0, false}, "Warning: Delete \"Daily\"");
  // Unlike the reset, a delete also takes the node, the script and the whole folder of catalogs.
  // The folder of "Weekly" must remain.
  EXPECT_EQ(tree_->DeleteTaskByName("Daily", true), 1);
  EXPECT_EQ(tree_->FindTaskItem("Daily"), 0u);
  EXPECT_FALSE(Exists("Sets/Daily"));
  EXPECT_FALSE(Exists("Logs/Daily.log"));
  EXPECT_FALSE(fs::exists(platform::ToPosixPath(MakeTaskScriptPath("Daily"))));
  EXPECT_TRUE(Exists("Sets/Weekly"));
  // An unknown name gives 0 and changes nothing.
  EXPECT_EQ(tree_->DeleteTaskByName("Nobody", false), 0);
}

// The log of a task is its name plus ".log": a name with a dot keeps it, and only a script
// path loses its extension. 5020 opens an existing log and reports a missing one.
TEST_F(TaskTreeCommandsTest, LogFilesByTaskNameAndScriptPath) {
  // The two names differ only in ".1". If that were cut off as an extension, the log of "Weekly
  // 2.1" would be taken for "Weekly 2.log" and the wrong task would lose its log.
  WriteTask("Weekly 2.1", {});
  WriteTask("Weekly 2", {});
  Load();
  hgtest::WriteFile(posixFolder_ + "/Logs/Weekly 2.log", "other task");
  hgtest::WriteFile(posixFolder_ + "/Logs/Weekly 2.1.log", "this task");

  tree_->SetCurrentItem(Task("Weekly 2.1"));
  EXPECT_TRUE(tree_->OnCommand(ID_DELETE_LOG_FILE));
  EXPECT_FALSE(Exists("Logs/Weekly 2.1.log"));
  EXPECT_TRUE(Exists("Logs/Weekly 2.log"));

  const std::string missing = posixFolder_ + "/Logs/Weekly 2.1.log";
  prompter_->AnswerMessageBox(platform::IDOK, "The specified file '" + missing + "' does not exist");
  // The log was deleted just above, so the box names the missing path and nothing is launched. The
  // command still counts as handled.
  EXPECT_TRUE(tree_->OnCommand(ID_OPEN_LOG_FILE));
  EXPECT_TRUE(launcher_->launched.empty());

  tree_->SetCurrentItem(Task("Weekly 2"));
  EXPECT_TRUE(tree_->OnCommand(ID_OPEN_LOG_FILE));
  ASSERT_EQ(launcher_->launched.size(), 1u);
  // The path of the log is the last argument of the launch, whichever program opens it.
  EXPECT_EQ(launcher_->launched[0].back(), posixFolder_ + "/Logs/Weekly 2.log");

  // Here a script path is passed and not a name, so its extension has to go before ".log" is
  // added.
  tree_->DeleteTaskLog(MakeTaskScriptPath("Weekly 2"));
  EXPECT_FALSE(Exists("Logs/Weekly 2.log"));
}

// Only flagged tasks start, in tree order; only an unattended batch counts its runs as pending
// and starts the exit timer.
TEST_F(TaskTreeCommandsTest, BatchStartsTheFlaggedTasksInTreeOrder) {
  // The tasks are written out of order on purpose: once loaded, the tree lists them as Alpha, Bee,
  // Cee.
  for (const char* name : {"Cee", "Alpha", "Bee"}) WriteTask(name, {});
  // The header value 1 is what shows as ticked in the check list. "Bee" is left without it and
  // must be passed over.
  ASSERT_EQ(SetTaskScriptHeaderValue(MakeTaskScriptPath("Cee"), 1), 1);
  ASSERT_EQ(SetTaskScriptHeaderValue(MakeTaskScriptPath("Alpha"), 1), 1);
  Load();
  std::vector<TaskCheckEntry> entries;
  tree_->FillTaskCheckList(entries);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "Alpha");
  EXPECT_TRUE(entries[0].ticked);
  EXPECT_FALSE(entries[1].ticked);
  EXPECT_EQ(entries[2].item, Task("Cee"));

  std::vector<std::string> started;
  std::vector<bool> counted;
  // Whether the token counts is noted while the starter holds it. The token is taken by value, so
  // it ends with the call.
  tree_->SetTaskStarter([&](const std::string& script, PendingRunToken token) {
    started.push_back(script);
    counted.push_back(token.IsCounted());
    return 1;
  });
  // The result is the number of tasks started: two of the three.
  EXPECT_EQ(tree_->RunBatchBackup(), 2);
  EXPECT_EQ(started, (std::vector<std::string>{MakeTaskScriptPath("Alpha"), MakeTaskScriptPath("Cee")}));
  EXPECT_EQ(counted, (std::vector<bool>{false, false}));
  EXPECT_EQ(PendingRunCount(), 0);

  // The lists are emptied so that the next comparison sees the second batch alone. commands_ is
  // not, and its single entry at the end shows that the first batch posted no exit timer.
  started.clear();
  counted.clear();
  // The same tasks start again, but now their tokens count as pending runs.
  UnattendedFlag = 1;
  EXPECT_EQ(tree_->RunBatchBackup(), 2);
  EXPECT_EQ(counted, (std::vector<bool>{true, true}));
  EXPECT_TRUE(Delivered([&] { return !commands_.empty(); }));
  EXPECT_EQ(commands_, std::vector<platform::WPARAM>{ID_START_EXIT_TIMER});
}

// A dropped folder joins the sources as "folder\*.*", a file once however often it is dropped,
// a link as its target and a broken link as itself; the question after it is asked once.
TEST_F(TaskTreeCommandsTest, DroppedFilesJoinTheTasksSources) {
  WriteTask("Docs", {});
  Load();
  const std::string data = posixFolder_ + "/data";
  hgtest::WriteFile(data + "/folder/x.txt", "x");
  hgtest::WriteFile(data + "/file.txt", "f");
  hgtest::WriteFile(data + "/target.txt", "t");
  // One link has a target and the other points to a file that was never made, so the first can be
  // followed and the second cannot.
  fs::create_symlink(data + "/target.txt", data + "/link.txt");
  fs::create_symlink(data + "/gone.txt", data + "/broken.txt");
  const auto windows = [](const std::string& posix) { return platform::ToWindowsPath(posix); };

  prompter_->AnswerMessageBox(platform::IDNO, "do you want to do backup now?");
  // Six paths are dropped in one call, with file.txt twice and none.txt not existing. They add
  // four sources, and the single queued answer serves the whole drop.
  EXPECT_EQ(tree_->AddDroppedFiles(Task("Docs"), {windows(data + "/folder"), windows(data + "/file.txt"),
                                                   windows(data + "/file.txt"), windows(data + "/link.txt"),
                                                   windows(data + "/broken.txt"), windows(data + "/none.txt")}),
            1);
  std::string sources;
  // Called with nothing to add, this hands back the script's sources in the same string.
  ASSERT_EQ(AddFilesToTaskScript(MakeTaskScriptPath("Docs"), sources), 1);
  // The source the task already had stays in front, and the new ones follow in the order they were
  // dropped. Each is quoted, the link has become target.txt, and none.txt is absent.
  EXPECT_EQ(sources, "\"C:\\Data\" \"" + windows(data + "/folder") + "\\*.*\" \"" + windows(data + "/file.txt") +
                         "\" \"" + windows(data + "/target.txt") + "\" \"" + windows(data + "/broken.txt") + "\"");

  prompter_->AnswerMessageBox(platform::IDYES, "do you want to do backup now?");
  // The file is already among the sources, yet the question is asked again. Yes selects the task
  // and posts the backup command; that it is the only command shows that the earlier No posted
  // none.
  EXPECT_EQ(tree_->AddDroppedFiles(Task("Docs"), {windows(data + "/file.txt")}), 1);
  EXPECT_EQ(tree_->GetSelectedItem(), Task("Docs"));
  EXPECT_TRUE(Delivered([&] { return !commands_.empty(); }));
  EXPECT_EQ(commands_, std::vector<platform::WPARAM>{ID_BACKUP_SELECTED_TASK});
}

// Schedules of every task are cleared in their scripts, also when no scheduler takes the
// request.
TEST_F(TaskTreeCommandsTest, RemoveAllSchedulesClearsEveryTasksSchedule) {
  for (const char* name : {"Daily", "Weekly"}) {
    WriteTask(name, {});
    // The schedule is read from the script, switched on and written back, so its other fields keep
    // their values.
    std::optional<ScheduleRecord> schedule = ReadTaskSchedule(MakeTaskScriptPath(name));
    ASSERT_TRUE(schedule);
    schedule->scheduleOn = 1;
    ASSERT_EQ(WriteTaskSchedule(MakeTaskScriptPath(name), *schedule), 1);
  }
  Load();
  std::vector<std::string> asked;
  // Stands in for the scheduler and notes the key of each request. One request per task is
  // expected.
  SetTaskScheduleRemover([&](const std::string& key, bool) {
    asked.push_back(key);
    return true;
  });
  EXPECT_EQ(tree_->RemoveAllSchedules(), 0);
  // The remover refers to the local list, so it is taken out again before the test ends.
  SetTaskScheduleRemover({});
  EXPECT_EQ(asked.size(), 2u);
  // The result is read from the scripts, where the schedule must now be off for both tasks.
  for (const char* name : {"Daily", "Weekly"}) EXPECT_EQ(ReadTaskSchedule(MakeTaskScriptPath(name))->scheduleOn, 0) << name;
}

// The zones of the drag margins, and scrolling that starts only after the pointer stayed in a
// margin for the delay, then goes on at every event.
TEST(TreeDragScrollTest, MarginsAndDelay) {
  // With 200 by 100 the margins can be read from the points: 11 is inside the left and top margins
  // and 12 is not, while 189 and 89 lie 11 before the right and bottom edges. A corner such as {5,
  // 5} belongs to two margins. Outside the client area the zone is 0, and over a collapsed parent
  // the hover flag is given in the middle but not in a margin.
  const DragClientRect client{0, 0, 200, 100};
  const struct {
    DragPoint point;
    bool collapsedParent;
    unsigned zone;
  } zones[] = {
      {{-1, 50}, false, 0},
      {{100, 50}, false, kDragZoneInside},
      {{100, 50}, true, kDragZoneInside | kDragZoneHover},
      {{11, 50}, false, kDragZoneInside | kDragZoneLeft},
      {{189, 50}, false, kDragZoneInside | kDragZoneRight},
      {{100, 11}, true, kDragZoneInside | kDragZoneTop},
      {{100, 89}, false, kDragZoneInside | kDragZoneBottom},
      {{5, 5}, false, kDragZoneInside | kDragZoneLeft | kDragZoneTop},
      {{12, 12}, false, kDragZoneInside},
  };
  for (const auto& z : zones)
    EXPECT_EQ(GetDragScrollZone(z.point, client, z.collapsedParent), z.zone) << z.point.x << "," << z.point.y;

  TreeDragScroll scroll;
  // The pointer enters in the middle, so the delay does not begin before the first event in a
  // margin.
  scroll.Enter({100, 50});
  const unsigned top = kDragZoneInside | kDragZoneTop;
  EXPECT_EQ(scroll.Over({100, 5}, top, 1000).vertical, kNoScroll);
  // The delay runs from the event at 1000. At 1200 the scroll effect is shown but nothing moves
  // yet; at 1201, more than 200 later, the first line is scrolled. Moving from x = 100 to 102
  // within the margin does not restart the wait.
  const TreeDragScroll::Step early = scroll.Over({101, 5}, top, 1200);
  EXPECT_TRUE(early.scrollEffect);
  EXPECT_EQ(early.vertical, kNoScroll);
  EXPECT_EQ(scroll.Over({102, 5}, top, 1201).vertical, kScrollLineBack);
  EXPECT_EQ(scroll.Over({102, 5}, top, 1250).vertical, kScrollLineBack);  // held still: every event
  // The zone has no left or right margin, so there is no sideways scrolling even after the delay.
  EXPECT_EQ(scroll.Over({102, 5}, top, 1250).horizontal, kNoScroll);
  // Leaving the margin stops the scrolling at once.
  EXPECT_EQ(scroll.Over({100, 50}, kDragZoneInside, 1300).vertical, kNoScroll);
  // Hovering over a collapsed parent shows the same effect, but it is not a margin: even 1000
  // later nothing scrolls.
  const TreeDragScroll::Step hover = scroll.Over({100, 60}, kDragZoneInside | kDragZoneHover, 2000);
  EXPECT_TRUE(hover.scrollEffect);
  EXPECT_EQ(scroll.Over({100, 61}, kDragZoneInside | kDragZoneHover, 3000).vertical, kNoScroll);
}

}  // namespace harrowg9
