// A run that asked to shut the machine down when done hands the shut-down to the main frame's
// exit check: nothing reaches the power backend while another run goes on, and nothing at all
// when a run failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "common/pending_runs.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/tests/process_state_fixture.h"
#include "harrowg9/runner/progress_thread_start.h"
#include "harrowg9/runner/run_thread_factory.h"
#include "harrowg9/runner/tests/shared/progress_scenario.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/tests/test_clock.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/owned_payload.h"
#include "platform/process/power.h"

namespace harrowg9 {
namespace {

class NoTaskRunner : public TaskRunner {
 public:
  int RunTaskScript(const std::string&, int, platform::HWND, int, PendingRunToken) override { return 0; }
};

// The runs going on, by script: the progress thread each one reports its end to.
class Runs {
 public:
  void Add(const std::string& script, platform::DWORD progressThread) {
    std::lock_guard lock(mutex_);
    progressThreads_[script] = progressThread;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    progressThreads_.clear();
  }
  std::size_t Count() {
    std::lock_guard lock(mutex_);
    return progressThreads_.size();
  }
  // What the run thread's end handler posts: the run's shut-down flag, no bringing to front.
  void End(const std::string& script, int shutDown) {
    std::lock_guard lock(mutex_);
    platform::PostThreadMessage(progressThreads_.at(script), UM_BACKUP_DONE, shutDown, 0);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, platform::DWORD> progressThreads_;
};

// A backup run thread that only notes its run; the test ends the run for it.
class NotedRun : public platform::MessageThread {
 public:
  explicit NotedRun(Runs& runs) {
    OnMessage(UM_START_BACKUP, [&runs](platform::WPARAM, platform::LPARAM lParam) {
      if (const auto request = platform::TakeOwned<BackupRunRequest>(lParam))
        runs.Add(request->scriptPath, request->progressThread);
      platform::PostQuitMessage(0);
    });
  }
};

class RunsEndWithShutdownTest : public ProcessStateTest {
 protected:
  void SetUp() override {
    ProcessStateTest::SetUp();
    ASSERT_TRUE(frame_.Create(CreateHeadlessFrameWindow));
    RunThreadFactory factory;
    factory.backup = [this] { return std::make_unique<NotedRun>(runs_); };
    SetRunThreadFactory(std::move(factory));
  }
  void TearDown() override {
    SetRunThreadFactory({});
    ProcessStateTest::TearDown();
  }

  // As "/B" or "/D" starts a script for an unattended program: a counted run.
  void Start(const std::string& script, int shutdownWhenDone) {
    auto request = std::make_unique<BackupRunRequest>();
    request->scriptPath = script;
    request->shutdownWhenDone = shutdownWhenDone;
    request->mainWindow = frame_.GetSafeHwnd();
    request->pendingRun = CountPendingRun();
    ASSERT_EQ(StartBackupProgressThread(nullptr, std::move(request)), 1);
  }
  // Serves the frame's messages until the condition holds.
  bool Until(const std::function<bool()>& condition) { return hgtest::WaitServingQueue(condition); }
  void Tick() { frame_.WindowProc(platform::WM_TIMER, kExitTimerId, 0); }

  static bool ShutdownRecorded() {
    const std::string path = platform::PowerRequestLogPath();
    return std::filesystem::exists(path) && hgtest::ReadFile(path).find("shutdown\n") != std::string::npos;
  }

  NoTaskRunner runner_;
  TestClock clock_;
  CMainFrame frame_{runner_, clock_};
  Runs runs_;
};

}  // namespace

TEST_F(RunsEndWithShutdownTest, ShutdownWaitsForTheOtherRunAndAFailedRunCancelsIt) {
  for (const bool otherRunFails : {false, true}) {
    SCOPED_TRACE(otherRunFails ? "the other run fails" : "both runs succeed");
    std::filesystem::remove(platform::PowerRequestLogPath());
    UnattendedFlag = 1;
    ShutdownWhenDoneFlag = 0;
    const long before = PendingRunCount();
    Start("C:\\Scripts\\Daily.hgs", 1);
    Start("C:\\Scripts\\Weekly.hgs", 0);
    ASSERT_TRUE(Until([&] { return runs_.Count() == 2; }));

    runs_.End("C:\\Scripts\\Daily.hgs", 1);
    ASSERT_TRUE(Until([&] { return clock_.running && PendingRunCount() == before + 1; }));
    EXPECT_EQ(ShutdownWhenDoneFlag, 1);
    Tick();
    EXPECT_TRUE(clock_.running);
    EXPECT_FALSE(ShutdownRecorded());

    if (otherRunFails) RunFailureFlag = 1;
    runs_.End("C:\\Scripts\\Weekly.hgs", 0);
    ASSERT_TRUE(Until([&] { return PendingRunCount() == before; }));
    Tick();
    EXPECT_FALSE(clock_.running);
    EXPECT_EQ(ShutdownRecorded(), !otherRunFails);
    EXPECT_NE(LogText().find("Harrowgloam Exit"), std::string::npos);

    ASSERT_TRUE(frame_.Create(CreateHeadlessFrameWindow));  // the exit closed it
    runs_.Clear();
  }
}

}  // namespace harrowg9
