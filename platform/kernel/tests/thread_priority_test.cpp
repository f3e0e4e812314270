// Thread priorities as nice values: a message thread takes its priority as it starts, lowering
// always works, raising works only where the system allows it, and a refused or unknown priority
// leaves the thread running at the level it had.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <thread>

#include "platform/base/last_error.h"
#include "platform/kernel/thread_priority.h"
#include "message_test_support.h"

namespace platform {
namespace {

// Whether this process may raise a thread above its own level (root may, most users may not).
bool MayRaise() {
  bool allowed = false;
  std::thread([&] { allowed = SetCurrentThreadPriority(THREAD_PRIORITY_ABOVE_NORMAL) == TRUE; }).join();
  return allowed;
}

TEST(ThreadPriority, MessageThreadRunsAtThePriorityItWasGiven) {
  // Two steps below the process must still be a nice value the system has.
  if (::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid())) > 17) GTEST_SKIP() << "the process runs too nice";
  const int raised = MayRaise() ? THREAD_PRIORITY_ABOVE_NORMAL : THREAD_PRIORITY_NORMAL;
  const struct {
    int asked;
    int runs;
  } cases[] = {
      {THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_LOWEST},
      {THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_BELOW_NORMAL},
      {THREAD_PRIORITY_ABOVE_NORMAL, raised},
      {7, THREAD_PRIORITY_NORMAL},  // not on the scale: refused
  };
  for (const auto& each : cases) {
    hgtest::ClosureThread thread;
    thread.SetThreadPriority(each.asked);
    ASSERT_TRUE(thread.CreateThread());
    EXPECT_EQ(thread.Call<int>([] { return GetCurrentThreadPriority(); }), each.runs) << each.asked;
  }
}

TEST(ThreadPriority, RefusalsSayWhy) {
  std::thread([] {
    EXPECT_EQ(SetCurrentThreadPriority(THREAD_PRIORITY_HIGHEST + 1), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    ASSERT_EQ(SetCurrentThreadPriority(THREAD_PRIORITY_BELOW_NORMAL), TRUE);
    EXPECT_EQ(GetCurrentThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    // Back up from below normal needs the same right as above it.
    if (SetCurrentThreadPriority(THREAD_PRIORITY_NORMAL) == FALSE) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
      EXPECT_EQ(GetCurrentThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    }
  }).join();
}

}  // namespace
}  // namespace platform
