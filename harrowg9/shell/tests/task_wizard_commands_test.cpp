// The frame's task commands without a display: what starts at once, what asks for a selection,
// and that a wizard which cannot be shown adds, writes and runs nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/pending_runs.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/task_runner.h"
#include "harrowg9/shell/tests/test_clock.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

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

class TaskWizardCommands : public test::TaskTreeTest {
 protected:
  void SetUp() override {
    test::TaskTreeTest::SetUp();
    ASSERT_TRUE(frame_.Create(CreateHeadlessFrameWindow));
    frame_.SetActiveRunCount([] { return 0; });
  }
  void Command(platform::UINT id) { frame_.WindowProc(platform::WM_COMMAND, id, 0); }
  void Select(const std::string& task) {
    frame_.WindowProc(UM_SELECT_TREE_ITEM, 0, frame_.TreeView().FindTaskItem(task));
  }

  RecordingRunner runner_;
  TestClock clock_;
  CMainFrame frame_{runner_, clock_};
};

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

TEST_F(TaskWizardCommands, WithoutASelectionTheUserIsToldToPickATask) {
  for (const platform::UINT id : {ID_BACKUP_SELECTED_TASK, ID_COPY_TASK}) {
    prompter_->AnswerMessageBox(platform::IDOK, "Please select a task first");
    Command(id);
    EXPECT_EQ(prompter_->PendingAnswers(), 0u) << id;
  }
  EXPECT_TRUE(runner_.runs.empty());
}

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

}  // namespace
}  // namespace harrowg9
