// The frame's side of runs: run messages reach the task tree, restore requests start restores,
// posted paths are freed once whoever receives them, and closing asks while runs go on.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/tests/process_state_fixture.h"
#include "harrowg9/runner/extract_wizard_data.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/tests/test_clock.h"
#include "harrowg9/tasks/run_lock.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

class FrameRunMessagesTest : public ProcessStateTest {
 protected:
  void SetUp() override {
    ProcessStateTest::SetUp();
    ASSERT_TRUE(frame_.Create(CreateHeadlessFrameWindow));
    frame_.SetActiveRunCount([this] { return activeRuns_; });
  }
  // Handles what was posted; true when the frame asked the loop to end.
  static bool Pump() {
    bool quit = false;
    platform::MSG msg;
    while (platform::PeekMessage(&msg, 0, 0, 0, platform::PM_REMOVE)) {
      if (msg.message == platform::WM_QUIT) quit = true;
      else platform::DispatchMessage(&msg);
    }
    return quit;
  }

  std::shared_ptr<platform::ScriptedPrompter> prompter_ = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scopedPrompter_{prompter_};
  TestClock clock_;
  CMainFrame frame_{clock_};
  int activeRuns_ = 0;
};

}  // namespace

TEST_F(FrameRunMessagesTest, RunMessagesReachTheTaskTree) {
  EXPECT_EQ(MainWindowHandle.load(), frame_.GetSafeHwnd());
  CCatalogItem* task = frame_.TreeView().GetRecord(frame_.TreeView().AddTaskItem("Docs", 0)).get();
  const auto record = reinterpret_cast<platform::WPARAM>(task);
  EXPECT_EQ(platform::SendMessage(frame_.GetSafeHwnd(), UM_TASK_STARTING, record, 1), 1);
  EXPECT_EQ(platform::SendMessage(frame_.GetSafeHwnd(), UM_TASK_STARTING, record, 1), 0);
  EXPECT_TRUE(frame_.TreeView().IsCatalogItemBusy(task->m_hItem));

  // A restore of the busy task is refused; the remote-server browser's restore has no task.
  ExtractWizardData data;
  data.Reset();
  data.taskName = "Docs";
  prompter_->AnswerMessageBox(platform::IDOK, "Task 'Docs' is busy.  Please try later.");
  EXPECT_EQ(platform::SendMessage(frame_.GetSafeHwnd(), UM_START_RESTORE_REQUEST,
                                  reinterpret_cast<platform::WPARAM>(&data), static_cast<platform::LPARAM>(record)),
            0);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  platform::SendMessage(frame_.GetSafeHwnd(), UM_TASK_FINISHED, record, 0);
  EXPECT_FALSE(frame_.TreeView().IsCatalogItemBusy(task->m_hItem));
}

// A task update that arrives while another thread holds the task's run lock does not wait for
// it: the frame tries again on its timer until the lock is free, then stops trying.
TEST_F(FrameRunMessagesTest, ATaskUpdateUnderAHeldRunLockIsTriedAgainLater) {
  frame_.TreeView().AddTaskItem("Docs", 0);
  std::promise<void> locked;
  std::promise<void> release;
  std::thread holder([&] {
    ASSERT_EQ(LockTask("Docs", 1, 0), 1);
    locked.set_value();
    release.get_future().wait();
    UnlockTask("Docs", 1);
  });
  locked.get_future().wait();

  EXPECT_TRUE(platform::PostOwned(frame_.GetSafeHwnd(), UM_TASK_UPDATED, std::make_unique<std::string>("Docs"), 0));
  EXPECT_FALSE(Pump());
  EXPECT_TRUE(clock_.retrying);
  frame_.WindowProc(platform::WM_TIMER, kTaskUpdateTimerId, 0);
  EXPECT_TRUE(clock_.retrying) << "still held";

  release.set_value();
  holder.join();
  frame_.WindowProc(platform::WM_TIMER, kTaskUpdateTimerId, 0);
  EXPECT_FALSE(clock_.retrying);
  EXPECT_FALSE(IsTaskLocked("Docs", 1)) << "the refresh gave its lock back";
}

// Under the address sanitizer: each path is freed once, taken by the frame or dropped with it.
TEST_F(FrameRunMessagesTest, PostedPathsAreFreedOnceAlsoWithTheFrameGone) {
  for (const platform::UINT message : {UM_HISTORY_CHANGED, UM_TASK_SCRIPT_CHANGED}) {
    EXPECT_TRUE(platform::PostOwned(frame_.GetSafeHwnd(), message, std::make_unique<std::string>("C:\\j.hgj"), 0));
  }
  EXPECT_FALSE(Pump());
  const platform::HWND gone = frame_.GetSafeHwnd();
  EXPECT_TRUE(platform::PostOwned(gone, UM_HISTORY_CHANGED, std::make_unique<std::string>("C:\\queued.his"), 0));
  frame_.Window().Destroy();
  EXPECT_FALSE(platform::PostOwned(gone, UM_TASK_SCRIPT_CHANGED, std::make_unique<std::string>("C:\\late.hgj"), 0));
  Pump();
}

TEST_F(FrameRunMessagesTest, ClosingAsksWhileRunsGoOnAndNoKeepsThem) {
  const struct {
    int runs;
    const char* question;
  } cases[] = {
      {1, "Harrowgleam cannot close because there is a task active. Do you still want to close Harrowgleam?"},
      {2, "Harrowgleam cannot close because there are currently 2 tasks active.  Do you still want to close "
          "Harrowgleam?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.runs);
    activeRuns_ = c.runs;
    prompter_->AnswerMessageBox(platform::IDNO, c.question);
    frame_.WindowProc(platform::WM_CLOSE, 0, 0);
    EXPECT_EQ(prompter_->PendingAnswers(), 0u);
    EXPECT_FALSE(Pump());
    EXPECT_TRUE(platform::IsWindow(frame_.GetSafeHwnd()));
  }
  EXPECT_FALSE(clock_.running);  // a user's process is not ended by the exit timer

  prompter_->AnswerMessageBox(platform::IDYES, "currently 2 tasks active");
  frame_.WindowProc(platform::WM_COMMAND, ID_APP_EXIT, 0);
  EXPECT_TRUE(Pump());
  EXPECT_FALSE(platform::IsWindow(frame_.GetSafeHwnd()));
  EXPECT_EQ(MainWindowHandle.load(), 0u);
}

// "/Quit" from another process reaches an unattended one whose runs go on: the question takes
// its unattended answer, and the exit timer ends the process after the runs.
TEST_F(FrameRunMessagesTest, UnattendedQuitWithRunsLeavesTheEndToTheExitTimer) {
  UnattendedFlag = 1;
  activeRuns_ = 1;
  prompter_->AnswerMessageBox(platform::IDNO, "there is a task active");
  const std::string quit = "/Quit";
  platform::COPYDATASTRUCT record;
  record.cbData = static_cast<platform::DWORD>(quit.size() + 1);
  record.lpData = quit.c_str();
  frame_.WindowProc(platform::WM_COPYDATA, 0, reinterpret_cast<platform::LPARAM>(&record));
  EXPECT_FALSE(Pump());
  EXPECT_TRUE(clock_.running);
  EXPECT_TRUE(platform::IsWindow(frame_.GetSafeHwnd()));

  activeRuns_ = 0;
  frame_.WindowProc(platform::WM_TIMER, kExitTimerId, 0);
  EXPECT_TRUE(Pump());
  EXPECT_FALSE(platform::IsWindow(frame_.GetSafeHwnd()));
}

}  // namespace harrowg9
