// Progress threads and the requests they carry: every start message reaches its run, each
// request is freed exactly once (AddressSanitizer watches the frees), and only counted runs give
// the pending count back, once; a run that cannot start frees its request and says so in the
// program log; a restore shown by the wizard's page makes no window of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/runner/headless_progress_display.h"
#include "harrowg9/core/tests/process_state_fixture.h"
#include "harrowg9/runner/progress_thread.h"
#include "harrowg9/runner/progress_thread_start.h"
#include "harrowg9/runner/run_thread_factory.h"
#include "harrowg9/runner/tests/shared/progress_scenario.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/thread_priority.h"

namespace harrowg9 {

namespace {

// The terminal line, written where nobody reads it, counting how many exist. It is made on the
// progress thread, and notes that thread's priority.
class CountedDisplay : public HeadlessProgressDisplay {
 public:
  // The counters are references to the fixture's atomics, since the display is built on a progress
  // thread while the test thread polls them. The fixture must therefore outlive every display made
  // here.
  CountedDisplay(const ProgressDisplaySetup& setup, int nowhere, std::atomic<int>& live, std::atomic<int>& priority)
      : HeadlessProgressDisplay(setup, nowhere), live_(live) {
    ++live_;
    priority = platform::GetCurrentThreadPriority();
  }
  ~CountedDisplay() override { --live_; }

 private:
  std::atomic<int>& live_;
};

// A run that ends as soon as it starts: it takes its request, notes its thread's priority, hands
// the end to its progress thread and quits.
template <typename Request>
class InstantRun : public platform::MessageThread {
 public:
  // The handler is registered while the thread object is being made, so it is in place before a
  // start message can be served. `priority` is captured by reference and, like the counters,
  // belongs to the fixture.
  InstantRun(platform::UINT startMessage, std::atomic<int>& started, std::atomic<int>& withWindow,
             std::atomic<int>& priority)
      : started_(started), withWindow_(withWindow) {
    OnMessage(startMessage, [this, &priority](platform::WPARAM, platform::LPARAM lParam) {
      // Takes ownership from the message, so the request is freed when the handler returns.
      // Everything needed from it, `progressThread` included, must be read before then.
      const std::unique_ptr<Request> request = platform::TakeOwned<Request>(lParam);
      if (!request) return;
      // Stored before `started_` goes up, so a test that has seen the new count reads this run's
      // priority and not an older one.
      priority = platform::GetCurrentThreadPriority();
      ++started_;
      if (request->progressWindow && request->progressWindow->HasWindow()) ++withWindow_;
      // Backups and restores both report their end with this one message.
      platform::PostThreadMessage(request->progressThread, UM_BACKUP_DONE, 0, 0);
      platform::PostQuitMessage(0);
    });
  }

 private:
  std::atomic<int>& started_;
  std::atomic<int>& withWindow_;
};

// Installs counting displays and instant runs for each test and removes them afterwards. Both
// factories capture the fixture and its members are changed from other threads, so a test should
// wait for its runs and displays to go before it ends.
class ProgressThreadTest : public ProcessStateTest {
 protected:
  void SetUp() override {
    ProcessStateTest::SetUp();
    nowhere_ = ::open("/dev/null", O_WRONLY);
    SetProgressDisplayFactory([this](const ProgressDisplaySetup& setup) {
      return std::make_unique<CountedDisplay>(setup, nowhere_, liveDisplays_, progressPriority_);
    });
    RunThreadFactory factory;
    factory.backup = [this] {
      return std::make_unique<InstantRun<BackupRunRequest>>(UM_START_BACKUP, started_, withWindow_, runPriority_);
    };
    factory.restore = [this] {
      return std::make_unique<InstantRun<RestoreRequest>>(UM_START_RESTORE, started_, withWindow_, runPriority_);
    };
    SetRunThreadFactory(std::move(factory));
  }
  // Undoes SetUp in reverse: the factories go first, because the display factory still hands out
  // `nowhere_`, and only then is the descriptor closed.
  void TearDown() override {
    SetRunThreadFactory({});
    SetProgressDisplayFactory({});
    ::close(nowhere_);
    ProcessStateTest::TearDown();
  }

  int nowhere_ = -1;
  std::atomic<int> liveDisplays_{0};
  std::atomic<int> started_{0};
  std::atomic<int> withWindow_{0};
  // -99 means that no thread has noted a priority yet. It equals neither of the priorities the
  // tests expect, so a thread that never ran cannot pass for a correct one.
  std::atomic<int> progressPriority_{-99};
  std::atomic<int> runPriority_{-99};
};

}  // namespace

// Runs 0, 2, 4 and so on carry a pending count, 100 of the 200, so a run that gave back a count it
// never took would leave the total below `before`.
TEST_F(ProgressThreadTest, TwoHundredRunsStartedAtOnceAllRunAndGiveBackOnlyTheirCounts) {
  const long before = PendingRunCount();
  constexpr int kRuns = 200;
  for (int run = 0; run < kRuns; ++run) {
    auto request = std::make_unique<BackupRunRequest>();
    request->scriptPath = "C:\\Scripts\\Task" + std::to_string(run) + ".hgs";
    // Every other run was started for an unattended program.
    if (run % 2 == 0) request->pendingRun = CountPendingRun();
    ASSERT_EQ(StartBackupProgressThread(nullptr, std::move(request)), 1);
  }
  // Only an upper limit can be checked here: 100 counts were taken, but early runs may already
  // have ended and given theirs back.
  EXPECT_LE(PendingRunCount(), before + kRuns / 2);
  // The three conditions are needed together: a run counts itself as started before its display is
  // gone and its request freed.
  EXPECT_TRUE(hgtest::WaitServingQueue([&] {
    return started_ == kRuns && liveDisplays_ == 0 && PendingRunCount() == before;
  })) << started_ << " started, " << liveDisplays_ << " windows left, count " << PendingRunCount();
  EXPECT_EQ(withWindow_, kRuns);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/logs/Harrowg9.log"));  // nothing went wrong
}

TEST_F(ProgressThreadTest, ProgressAndRunThreadsRunAboveNormalWhereTheSystemAllowsIt) {
  int mayRaise = 0;
  // Tries the raise on a short-lived thread, so the test thread keeps its own priority. The answer
  // decides whether above normal or normal is expected below.
  std::thread([&] { mayRaise = platform::SetCurrentThreadPriority(platform::THREAD_PRIORITY_ABOVE_NORMAL); }).join();
  const int expected = mayRaise ? platform::THREAD_PRIORITY_ABOVE_NORMAL : platform::THREAD_PRIORITY_NORMAL;
  for (const bool restore : {false, true}) {
    // Cleared for each pass, or the restore pass could succeed on values the backup pass left
    // behind.
    progressPriority_ = runPriority_ = -99;
    // `started_` keeps growing across the passes: the backup takes it from 0 to 1, the restore
    // from 1 to 2.
    const int before = started_;
    const int startedRun = restore ? StartRestoreProgressThread(nullptr, std::make_unique<RestoreRequest>())
                                   : StartBackupProgressThread(nullptr, std::make_unique<BackupRunRequest>());
    ASSERT_EQ(startedRun, 1);
    EXPECT_TRUE(hgtest::WaitServingQueue([&] { return started_ == before + 1 && liveDisplays_ == 0; }));
    EXPECT_EQ(progressPriority_, expected) << restore;
    EXPECT_EQ(runPriority_, expected) << restore;
  }
}

// An empty factory replaces the one from SetUp. The start call still answers 1, because the
// progress thread itself does start; the failure shows only afterwards, in the log and in the
// returned count.
TEST_F(ProgressThreadTest, RunThatCannotStartFreesItsRequestAndGivesItsCountBack) {
  SetRunThreadFactory({});
  const long before = PendingRunCount();
  auto request = std::make_unique<BackupRunRequest>();
  request->pendingRun = CountPendingRun();
  ASSERT_EQ(StartBackupProgressThread(nullptr, std::move(request)), 1);
  EXPECT_TRUE(hgtest::WaitServingQueue([&] { return PendingRunCount() == before && liveDisplays_ == 0; }));
  EXPECT_NE(LogText().find("A run did not start: no run thread could be made"), std::string::npos);
}

namespace {

// Appends each call to one string, so a single comparison checks the calls, their arguments and
// their order. The answers 1 and 7 are fixed so that the test can recognise them when they come
// back through CDoubleProgress.
class RecordingPage : public SilentRestoreStatusPage {
 public:
  void SetOverallBarDisabled(int) override { calls += "disabled;"; }
  void SetTotalFiles(unsigned count) override { calls += "total " + std::to_string(count) + ";"; }
  int IsCancelled() override { return 1; }
  void AddStatusLine(const std::string& text, int icon) override { calls += text + " icon " + std::to_string(icon) + ";"; }
  void AddStatusText(const std::string& text) override { calls += "caption " + text + ";"; }
  int StepFileCount(unsigned, const std::string&) override { return 7; }
  void SetFileProgress(unsigned long, int, int, const std::string&) override { calls += "file;"; }
  void LogError(const std::string& text) override { calls += "error " + text + ";"; }
  std::string calls;
};

}  // namespace

TEST_F(ProgressThreadTest, RestoreShownByTheWizardsPageMakesNoWindowAndHandsEveryCallOn) {
  RecordingPage page;
  auto request = std::make_unique<RestoreRequest>();
  // The request only points at the page, which lives on this stack, so the page has to outlast the
  // run.
  request->statusPage = &page;
  ASSERT_EQ(StartRestoreProgressThread(nullptr, std::move(request)), 1);
  EXPECT_TRUE(hgtest::WaitServingQueue([&] { return started_ == 1; }));
  EXPECT_EQ(withWindow_, 0);
  EXPECT_EQ(liveDisplays_, 0);

  // With a page behind it, Create reports success although there is no window, and the handle
  // stays 0.
  CDoubleProgress progress(&page);
  EXPECT_EQ(progress.Create(), platform::TRUE);
  EXPECT_EQ(progress.GetSafeHwnd(), 0u);
  progress.SetStatusText("Restoring");
  progress.SetCaption("Harrowgleam - Restoring");
  progress.SetTotalFiles(4);
  progress.ShowBusyIndicator();
  // The message is answered with 1 but not handed on: the expected string holds "total 4" from the
  // direct call and no "total 9".
  EXPECT_EQ(progress.WindowProc(UM_SET_TOTAL_FILES, 9, 0), 1);
  progress.LogError("lost");
  EXPECT_EQ(progress.IsCancelled(), 1);
  EXPECT_EQ(progress.StepFileCount(10, "x"), 7);
  // Status text arrives as a line with icon 3, and the busy indicator leaves no trace. The started
  // run must not have written to the page either, or its text would stand in front.
  EXPECT_EQ(page.calls, "Restoring icon 3;caption Harrowgleam - Restoring;total 4;error lost;");
}

}  // namespace harrowg9
