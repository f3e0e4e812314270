/*
 * Checks the keep-awake hold, the count of pending runs and the starting of programs. Power
 * requests go to a log file under the test root, and the tests read that text to see what would
 * have reached the system.
 */
#include "common/run_power.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "common/pending_runs.h"
#include "common/process_privileges.h"
#include "hgtest/test_root.h"
#include "platform/process/power.h"

namespace {

TEST(RunPower, RequestsAreOnlyRecordedUnderTheTestRoot) {
  KeepSystemAwake(true);
  KeepSystemAwake(false);
  EXPECT_EQ(ShutDownComputer(), 1);
  const std::string log = hgtest::ReadFile(platform::PowerRequestLogPath());
  EXPECT_NE(log.find("keep-awake system display\n"), std::string::npos) << log;
  EXPECT_NE(log.find("keep-awake off\n"), std::string::npos) << log;
  EXPECT_NE(log.find("shutdown\n"), std::string::npos) << log;
  EXPECT_TRUE(IsWindowsNT());
}

// Runs overlap: the first to end must not let the machine sleep while the other still goes on,
// and an end without a start must not cut a run's hold short.
TEST(RunPower, TheMachineMaySleepOnlyOnceEveryRunLetGo) {
  const std::string path = platform::PowerRequestLogPath();
  // Counts the releases logged so far; a log that does not exist yet counts as empty. The counts
  // are absolute, so the log must hold no such line when the test starts.
  const auto offLines = [&] {
    const std::string log = std::filesystem::exists(path) ? hgtest::ReadFile(path) : std::string();
    std::size_t count = 0;
    for (std::size_t at = log.find("keep-awake off\n"); at != std::string::npos; at = log.find("keep-awake off\n", at + 1))
      ++count;
    return count;
  };
  KeepSystemAwake(false);
  EXPECT_EQ(offLines(), 0u);
  KeepSystemAwake(true);
  KeepSystemAwake(true);
  KeepSystemAwake(false);
  EXPECT_EQ(offLines(), 0u);
  KeepSystemAwake(false);
  EXPECT_EQ(offLines(), 1u);
  // This extra release must leave the hold count at zero. Were it to fall to -1, the next start
  // would only bring it back to 0 and the pair below would not log its second release.
  KeepSystemAwake(false);
  KeepSystemAwake(true);
  KeepSystemAwake(false);
  EXPECT_EQ(offLines(), 2u);
}

TEST(RunPower, OnlyCountedRunsGiveTheCountBack) {
  // Everything is measured against this value, so runs counted elsewhere in the process do no
  // harm.
  const long before = PendingRunCount();
  std::vector<PendingRunToken> counted;
  for (int i = 0; i < 8; ++i) counted.push_back(CountPendingRun());
  PendingRunToken uncounted;
  DecrementPendingRunCount(uncounted);
  EXPECT_EQ(PendingRunCount(), before + 8);

  std::vector<std::thread> threads;
  for (PendingRunToken& token : counted)
    threads.emplace_back([&token] {
      // Each token is given back twice, but only the first call counts: 16 calls lower the count
      // by 8.
      DecrementPendingRunCount(token);
      DecrementPendingRunCount(token);
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(PendingRunCount(), before);
  {
    PendingRunToken dropped = CountPendingRun();
    // The move hands the count over, so the end of the block gives it back once, through the new
    // owner.
    PendingRunToken moved = std::move(dropped);
    EXPECT_FALSE(dropped.IsCounted());
    EXPECT_EQ(PendingRunCount(), before + 1);
  }
  EXPECT_EQ(PendingRunCount(), before);
}

TEST(RunPower, StartsProgramsAsTheUser) {
  EXPECT_EQ(StartProgramUnelevated("true", ""), 1);
  EXPECT_EQ(StartProgramUnelevated("no-such-program-here", "x"), 0);
  EXPECT_NE(StartProcessUnelevated("no-such-program-here", ""), 0u);
}

}  // namespace
