// The frame's task commands without a display: what starts at once, what asks for a selection,
// and that a wizard which cannot be shown adds, writes and runs nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include "common/pending_runs.h"
#include "controls/tests/sheet_test_support.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/task_runner.h"
#include "harrowg9/shell/tests/test_clock.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "harrowg9/wizards/add_wizard_start.h"
#include "platform/base/path_map.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

// Starts nothing but keeps each request in order and reports 1, so a test can tell which commands
// led to a run and with what options.
class RecordingRunner : public TaskRunner {
 public:
  struct Run {
    std::string script;
    int shutdown;
    int interactive;
  };
  int RunTaskScript(const std::string& scriptPath, int shutdownWhenDone, platform::HWND, int interactive,
                    PendingRunToken) override {
    runs.push_back({scriptPath, shutdownWhenDone, interactive});
    return 1;
  }
  std::vector<Run> runs;
};

// Sends commands to the frame as its menu would and looks at three things: the recorded runs, the
// names in the tree and the questions asked.
class TaskWizardCommands : public test::TaskTreeTest {
 protected:
  void SetUp() override {
    test::TaskTreeTest::SetUp();
    ASSERT_TRUE(frame_.Create(CreateHeadlessFrameWindow));
    frame_.SetActiveRunCount([] { return 0; });
  }
  void Command(platform::UINT id) { frame_.WindowProc(platform::WM_COMMAND, id, 0); }
  void Select(const std::string& task) {
    // The item handle travels in the last parameter. Tasks have to be loaded into the tree before
    // this is called, or there is no item to find.
    frame_.WindowProc(UM_SELECT_TREE_ITEM, 0, frame_.TreeView().FindTaskItem(task));
  }

  RecordingRunner runner_;
  TestClock clock_;
  // Must stay below the runner and the clock, which it refers to and which have to exist first.
  CMainFrame frame_{runner_, clock_};
};

// Both backup commands use the selected task's script and count as interactive; they differ in the
// shutdown value, 0 for the first and 1 for the second.
TEST_F(TaskWizardCommands, BackupRunsTheSelectedTaskAtOnceWithoutAQuestion) {
  WriteTask("Daily", {"d.zif"});
  frame_.TreeView().LoadAllTasks();
  Select("Daily");
  const std::string script = frame_.TreeView().GetSelectedTaskScript();
  ASSERT_FALSE(script.empty());

  Command(ID_BACKUP_SELECTED_TASK);
  Command(ID_BACKUP_AND_SHUTDOWN);
  ASSERT_EQ(runner_.runs.size(), 2u);
  EXPECT_EQ(runner_.runs[0].script, script);
  EXPECT_EQ(runner_.runs[0].shutdown, 0);
  EXPECT_EQ(runner_.runs[0].interactive, 1);
  EXPECT_EQ(runner_.runs[1].shutdown, 1);
  EXPECT_TRUE(prompter_->Asked().empty());
}

// No task is written or selected here, so each command must show its message box and stop before
// the runner.
TEST_F(TaskWizardCommands, WithoutASelectionTheUserIsToldToPickATask) {
  for (const platform::UINT id : {ID_BACKUP_SELECTED_TASK, ID_COPY_TASK}) {
    prompter_->AnswerMessageBox(platform::IDOK, "Please select a task first");
    Command(id);
    EXPECT_EQ(prompter_->PendingAnswers(), 0u) << id;
  }
  EXPECT_TRUE(runner_.runs.empty());
}

// Unlike the next test, this one installs no scripted sheet windows, so the four wizard commands
// have nothing to show their pages in. Each must then end quietly and leave the tree as it was.
TEST_F(TaskWizardCommands, AWizardThatCannotBeShownAddsWritesAndRunsNothing) {
  WriteTask("Daily", {"d.zif"});
  frame_.TreeView().LoadAllTasks();
  const auto before = frame_.TreeView().GetTaskNames();
  Select("Daily");
  for (const platform::UINT id : {ID_NEW_TASK, ID_FILE_NEW, ID_COPY_TASK, ID_EDIT_TASK}) Command(id);
  EXPECT_TRUE(runner_.runs.empty());
  EXPECT_EQ(frame_.TreeView().GetTaskNames(), before);
  EXPECT_TRUE(prompter_->Asked().empty());
}

// The wizard a command opens, seen through sheet windows that show its pages and close it
// unfinished.
struct OpenedWizard {
  // Template numbers in page order, so a missing, extra or misplaced page is noticed.
  std::vector<platform::UINT> pages;
  std::string taskName;
};

TEST_F(TaskWizardCommands, EditShowsTheFullWizardUntilTheTaskHasRunAndCopyingAnUnreadableScriptStillOpensIt) {
  const std::vector<platform::UINT> fullWizard{48486, 14, 30368, 30380, 30374, 30396, 151, 17};
  // The full wizard without its four middle pages, which are 30368, 30380, 30374 and 30396.
  const std::vector<platform::UINT> shortWizard{48486, 14, 151, 17};
  // "Daily" gets a catalog and so counts as a task that has run, while "Fresh" and "Broken" get a
  // script and an empty set folder. That is what decides between the short and the full wizard
  // when editing.
  WriteTask("Daily", {"d.zif"});
  // The tree lists a task by its backup-set folder.
  for (const char* task : {"Fresh", "Broken"}) {
    WriteScript(task);
    std::filesystem::create_directories(posixFolder_ + "/Sets/" + task);
  }
  // Overwrites a valid script, so the task is still listed through its folder but its script
  // cannot be read.
  std::ofstream(platform::ToPosixPath(MakeTaskScriptPath("Broken")), std::ios::trunc) << "not a task script";
  frame_.TreeView().LoadAllTasks();

  Journal journal;
  std::vector<OpenedWizard> opened;
  // Copies what is needed from the sheet while it exists, since the tests look at the result after
  // the command has returned.
  ScopedScriptedWindows<CMySheet, ScriptedWizardWindow> windows(journal, [&](CMySheet& sheet) {
    OpenedWizard wizard;
    for (int index = 0; index < sheet.GetPageCount(); ++index) wizard.pages.push_back(sheet.GetPage(index)->TemplateId());
    if (auto* start = dynamic_cast<CAddWizardStart*>(sheet.GetPage(0))) wizard.taskName = start->m_strTaskName;
    opened.push_back(wizard);
  });
  const struct {
    const char* task;
    platform::UINT command;
    std::vector<platform::UINT> pages;
    const char* shownName;
  } cases[] = {
      {"Fresh", ID_EDIT_TASK, fullWizard, "Fresh"},
      {"Daily", ID_EDIT_TASK, shortWizard, "Daily"},
      {"Broken", ID_COPY_TASK, fullWizard, "Broken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.task);
    // Emptied for each case, so the size check means one wizard per command.
    opened.clear();
    // A script that cannot be read is reported as the selection lists the task's options and
    // again by the copy, whose wizard starts as for a new task.
    if (c.command == ID_COPY_TASK) {
      prompter_->AnswerMessageBox(platform::IDOK, "Invalid or empty task script file!");
      prompter_->AnswerMessageBox(platform::IDOK, "Invalid or empty task script file!");
    }
    // Comes after the answers are queued, because selecting "Broken" already brings up the first
    // of the two boxes.
    Select(c.task);
    Command(c.command);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].pages, c.pages);
    EXPECT_EQ(opened[0].taskName, c.shownName);
  }
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  EXPECT_TRUE(runner_.runs.empty()) << "an unfinished wizard runs nothing";
}

}  // namespace
}  // namespace harrowg9
