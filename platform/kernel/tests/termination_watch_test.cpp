// SIGTERM and SIGINT must end a process even when its main thread never answers: the watchdog
// removes what it is told to and ends the process with the forced status, after the grace period
// or at once on a second signal.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "hgtest/test_root.h"
#include "message_test_support.h"
#include "peer_process.h"
#include "platform/kernel/named_event.h"
#include "platform/kernel/termination_watch.h"

namespace {

using kerneltest::Peer;

// Sends the signal until the process ends (the kernel merges signals sent before the first is
// handled), `signals` at most; true once it has ended, waiting `lastWaitMs` after the last one.
bool TerminateUpTo(pid_t pid, int signals, int signal = SIGTERM,
                   int lastWaitMs = static_cast<int>(kerneltest::kPatience)) {
  const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (process < 0) return false;
  bool ended = false;
  for (int sent = 0; sent < signals && !ended;) {
    kill(pid, signal);
    ++sent;
    pollfd ready{process, POLLIN, 0};
    ended = poll(&ready, 1, sent < signals ? 100 : lastWaitMs) == 1;
  }
  close(process);
  return ended;
}

TEST(TerminationWatchTest, AStuckMainThreadStillEndsWithTheForcedStatus) {
  const struct {
    const char* what;
    const char* graceMs;
    int signals;
    int signal;
  } cases[] = {{"after the grace period", "200", 1, SIGTERM},
               {"at once on a second SIGTERM", "600000", 100, SIGTERM},
               {"at once on a second SIGINT", "600000", 100, SIGINT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string marker = hgtest::MakeTempDir("term") + "/cleaned";
    const std::string readyName = "Local\\termination-ready-" + std::to_string(&c - cases);
    platform::HANDLE ready = kerneltest::ReadyEvent(readyName);
    Peer peer({"stuck", c.graceMs, marker, readyName});
    ASSERT_TRUE(peer.Started());
    ASSERT_EQ(platform::WaitForSingleObject(ready, kerneltest::kPatience), platform::WAIT_OBJECT_0);
    EXPECT_TRUE(TerminateUpTo(peer.Pid(), c.signals, c.signal));
    EXPECT_EQ(peer.ExitCode(), 4);
    EXPECT_TRUE(std::filesystem::exists(marker));
    platform::CloseHandle(ready);
  }
}

// A shell starts its background jobs with SIGINT ignored, so Ctrl+C at the terminal leaves them
// alone; the watch keeps it so.
TEST(TerminationWatchTest, ASigintIgnoredAtTheStartStaysIgnored) {
  const std::string marker = hgtest::MakeTempDir("term") + "/cleaned";
  const std::string readyName = "Local\\termination-ready-ignored";
  platform::HANDLE ready = kerneltest::ReadyEvent(readyName);
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &previous);
  Peer peer({"stuck", "600000", marker, readyName});
  sigaction(SIGINT, &previous, nullptr);
  ASSERT_TRUE(peer.Started());
  ASSERT_EQ(platform::WaitForSingleObject(ready, kerneltest::kPatience), platform::WAIT_OBJECT_0);
  EXPECT_FALSE(TerminateUpTo(peer.Pid(), 3, SIGINT, 100));
  EXPECT_TRUE(TerminateUpTo(peer.Pid(), 100, SIGTERM));
  EXPECT_EQ(peer.ExitCode(), 4);
  platform::CloseHandle(ready);
}

// Other threads go by the main thread's answer, not by the signal: work let go at the signal
// could end whole while a busy main thread had still to cancel it.
TEST(TerminationWatchTest, TheRequestIsAnsweredOnlyOnceTheMainThreadHasRunItsAnswer) {
  hgtest::ClosureThread mainThread;
  ASSERT_TRUE(mainThread.CreateThread());
  std::unique_ptr<platform::TerminationWatch> watch;
  hgtest::Counter answers;
  mainThread.Call<bool>([&] {
    platform::TerminationPolicy policy;
    policy.onRequest = [&] { answers.Add(); };
    policy.grace = std::chrono::minutes(10);
    watch = std::make_unique<platform::TerminationWatch>(std::move(policy));
    return true;
  });
  std::promise<void> busyBegins;
  std::promise<void> busyEnds;
  mainThread.Post([&busyBegins, done = busyEnds.get_future().share()] {
    busyBegins.set_value();
    done.wait();
  });
  // The signal comes once the main thread is busy, not before it took up that work.
  busyBegins.get_future().wait();

  raise(SIGTERM);
  EXPECT_FALSE(platform::TerminationAnswered());
  busyEnds.set_value();
  EXPECT_TRUE(answers.WaitAtLeast(1));
  EXPECT_TRUE(mainThread.Call<bool>([] { return platform::TerminationAnswered(); }));
  mainThread.Call<bool>([&] {
    watch.reset();
    return true;
  });
}

}  // namespace
