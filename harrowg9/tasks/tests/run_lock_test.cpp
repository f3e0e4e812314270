// The run lock between processes: one name for a task however it is spelled, a refusal after
// the wait, and a lock whose holder died taken over.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "harrowg9/core/program_log.h"
#include "harrowg9/tasks/run_lock.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/kernel/named_objects.h"

extern char** environ;

namespace harrowg9 {
namespace {

class LockHolder {
 public:
  explicit LockHolder(const std::string& key) : ready_(hgtest::MakeTempDir("lock") + "/ready") {
    const std::string program = hgtest::BinPath("run_lock_holder");
    std::string keyArgument = key;
    char* argv[] = {const_cast<char*>(program.c_str()), keyArgument.data(), ready_.data(), nullptr};
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
  }
  ~LockHolder() { Kill(); }

  // Whether the holder took the lock, waiting generously for it.
  bool Holds() const {
    return hgtest::WaitUntil([&] { return std::filesystem::exists(ready_); });
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  std::string ready_;
  pid_t pid_ = -1;
};

TEST(RunLock, SpellingsOfOneTaskShareALockThatIsRefusedAfterTheWaitAndTakenWhenItsHolderDies) {
  LockHolder holder("Nightly\\Set");
  ASSERT_TRUE(holder.Holds());
  EXPECT_EQ(LockTask("NIGHTLY_set", 0, 0), 0);
  EXPECT_EQ(LockTask("nightly\\SET", 0, 0), 0);
  holder.Kill();
  EXPECT_EQ(LockTask("nightly_set", 0, 0), 1);
  UnlockTask("nightly_set", 0);
}

TEST(RunLock, TheHoldingThreadTakesItAgainAndEveryTakeNeedsItsRelease) {
  ASSERT_EQ(LockTask("Weekly", 1, 0), 1);
  ASSERT_EQ(LockTask("weekly", 1, 1), 1);
  UnlockTask("Weekly", 1);
  std::thread other([] { EXPECT_EQ(LockTask("WEEKLY", 1, 0), 0); });
  other.join();
  UnlockTask("Weekly", 1);
  std::thread after([] {
    EXPECT_EQ(LockTask("WEEKLY", 1, 0), 1);
    UnlockTask("WEEKLY", 1);
  });
  after.join();
  UnlockTask("never taken", 0);
}

// A lock whose mutex cannot be made is not taken: the caller hears 0 and the log says why.
TEST(RunLock, AMutexThatCannotBeMadeRefusesTheLockAndIsLogged) {
  const std::string blocker =
      platform::SessionRuntimeDir() + platform::EncodeObjectName(RunLockName("Blocked", false), platform::ObjectKind::Mutex);
  ASSERT_TRUE(std::filesystem::create_directory(blocker));
  InitProgramLog();
  EXPECT_EQ(LockTask("BLOCKED", 0, 0), 0);
  std::filesystem::remove(blocker);
  EXPECT_NE(hgtest::ReadFile(platform::ToPosixPath(ProgramLogPath())).find("Run lock Local\\\\blocked could not be made"),
            std::string::npos);
}

TEST(RunLock, NamesAreLowerCaseWithUnderscoresInTheirNamespace) {
  EXPECT_EQ(RunLockName("A\\b", true), "Global\\a_b");
  EXPECT_EQ(RunLockName("C:\\Scripts\\Daily.HGJ", false), "Local\\c:_scripts_daily.hgj");
}

}  // namespace
}  // namespace harrowg9
