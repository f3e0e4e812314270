#include "common/win_timer_thread.h"

#include "platform/kernel/message_loop.h"
#include "platform/kernel/timers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using platform::UINT_PTR;

constexpr platform::UINT kSetTimers = platform::WM_USER + 1;
constexpr auto kPatience = std::chrono::seconds(10);

// Sets the number of timers asked for on its own thread and counts the ticks of each.
class TickingThread : public CWinTimerThread {
 public:
  TickingThread() {
    OnMessage(kSetTimers, [this](platform::WPARAM count, platform::LPARAM) {
      std::lock_guard lock(mutex_);
      for (platform::WPARAM i = 0; i < count; ++i) ids_.push_back(SetThreadTimer(10));
      changed_.notify_all();
    });
    OnMessage(platform::WM_TIMER, [this](platform::WPARAM id, platform::LPARAM) {
      std::lock_guard lock(mutex_);
      ++ticks_[id];
      changed_.notify_all();
    });
  }

  std::vector<UINT_PTR> StartTimers(std::size_t count) {
    PostThreadMessage(kSetTimers, count, 0);
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kPatience, [&] { return ids_.size() >= count; });
    return ids_;
  }

  // Waits until every timer has ticked more than `above` times; false when the time ran out.
  bool WaitForTicks(const std::map<UINT_PTR, int>& above) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] {
      for (const auto& [id, count] : above)
        if (ticks_[id] <= count) return false;
      return true;
    });
  }

  std::map<UINT_PTR, int> Ticks() {
    std::lock_guard lock(mutex_);
    return ticks_;
  }

  void Stop() {
    PostThreadMessage(platform::WM_QUIT, 0, 0);
    WaitForExit(10000);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<UINT_PTR> ids_;
  std::map<UINT_PTR, int> ticks_;
};

TEST(WinTimerThread, ADestroyedThreadsTimersEndWhileAnothersKeepsTicking) {
  auto doomed = std::make_unique<TickingThread>();
  TickingThread survivor;
  ASSERT_TRUE(doomed->CreateThread());
  ASSERT_TRUE(survivor.CreateThread());
  const std::vector<UINT_PTR> doomedIds = doomed->StartTimers(2);
  const std::vector<UINT_PTR> survivorIds = survivor.StartTimers(1);
  ASSERT_EQ(doomedIds.size(), 2u);
  ASSERT_EQ(survivorIds.size(), 1u);
  ASSERT_TRUE(doomed->WaitForTicks({{doomedIds[0], 0}, {doomedIds[1], 0}}));

  doomed->Stop();
  doomed.reset();
  for (UINT_PTR id : doomedIds) EXPECT_FALSE(platform::KillTimer(0, id));
  EXPECT_TRUE(survivor.WaitForTicks({{survivorIds[0], survivor.Ticks()[survivorIds[0]] + 2}}));
  survivor.Stop();
}

TEST(WinTimerThread, TimersAreKilledByTheirOwnerOnly) {
  TickingThread thread;
  TickingThread other;
  ASSERT_TRUE(thread.CreateThread());
  const std::vector<UINT_PTR> ids = thread.StartTimers(1);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_FALSE(other.KillThreadTimer(ids[0]));
  EXPECT_TRUE(thread.KillThreadTimer(ids[0]));
  EXPECT_FALSE(thread.KillThreadTimer(ids[0]));
  thread.Stop();
}

// Serves the calling thread's loop until the thread has seen more than `above` ticks of the
// timer; false when the time ran out.
bool ServeUntilTicks(TickingThread& thread, UINT_PTR id, int above) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (thread.Ticks()[id] <= above) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    platform::MSG msg;
    while (platform::PeekMessage(&msg, 0, 0, 0, platform::PM_REMOVE)) platform::DispatchMessage(&msg);
    platform::WaitMessageTimeout(100);
  }
  return true;
}

// The main thread starting a run thread's timer: the timer is the setting thread's, so its ticks
// come up in that thread's loop and go on to the owner; once the owner kills it, none follow.
TEST(WinTimerThread, ATimerSetFromAnotherThreadTicksThroughThatThreadsLoopToTheOwner) {
  TickingThread thread;
  ASSERT_TRUE(thread.CreateThread());
  const UINT_PTR id = thread.SetThreadTimer(10);
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(ServeUntilTicks(thread, id, 2));
  EXPECT_TRUE(thread.KillThreadTimer(id));
  const int ticks = thread.Ticks()[id];
  // A tick already on its way to the owner may still arrive; none is made after the kill.
  platform::MSG msg;
  EXPECT_FALSE(platform::PeekMessage(&msg, 0, platform::WM_TIMER, platform::WM_TIMER, platform::PM_REMOVE));
  thread.Stop();
  EXPECT_LE(thread.Ticks()[id], ticks + 1);
}

}  // namespace
