/*
 * Checks timers set on a thread or on a window: that their ticks arrive with the right id, and
 * that they stop once killed or once their thread or window is gone. Handlers on a message thread
 * write ticks to a TickLog, and the test thread waits on its counter instead of sleeping, then
 * compares counts per id. The last two tests pump a queue by hand, one to look at a due tick
 * without taking it, the other from inside running work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/timers.h"
#include "platform/kernel/window_handles.h"
#include "message_test_support.h"

namespace platform {
namespace {

using hgtest::ClosureThread;
using hgtest::Counter;

// Counts WM_TIMER thread messages per timer id.
class TickLog {
 public:
  void Record(UINT_PTR id) {
    {
      // The id is stored before the total goes up, so a waiter woken by the total already finds
      // this tick in CountOf. The lock is not held while waiters are woken.
      std::lock_guard lock(mutex_);
      ids_.push_back(id);
    }
    total_.Add();
  }
  int CountOf(UINT_PTR id) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(ids_.begin(), ids_.end(), id));
  }
  Counter& Total() { return total_; }

 private:
  mutable std::mutex mutex_;
  std::vector<UINT_PTR> ids_;
  Counter total_;
};

TEST(Timers, ThreadTimersTickWithTheirIdsAndAKilledTimerStops) {
  TickLog ticks;
  Counter firstTicks;
  ClosureThread thread;
  thread.Handle(WM_TIMER, [&](WPARAM id, LPARAM) { ticks.Record(id); });
  ASSERT_TRUE(thread.CreateThread());
  const UINT_PTR first = thread.Call<UINT_PTR>([] { return SetTimer(0, 0, 10); });
  const UINT_PTR second = thread.Call<UINT_PTR>([] { return SetTimer(0, 0, 10); });
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  ASSERT_NE(first, second);

  // The counter covers both timers, so a wake may be for the other id; the loop then counts again
  // and waits for one more tick. It gives false when that wait fails.
  const auto waitForTicksOf = [&](UINT_PTR id, int n) {
    for (;;) {
      if (ticks.CountOf(id) >= n) return true;
      if (!ticks.Total().WaitAtLeast(ticks.Total().Value() + 1)) return false;
    }
  };
  ASSERT_TRUE(waitForTicksOf(first, 3));
  ASSERT_TRUE(KillTimer(0, first));  // from another thread than the owner
  const int firstAfterKill = ticks.CountOf(first);
  const int secondAtKill = ticks.CountOf(second);
  // Five more ticks of the second timer give a first timer that still ran time to show itself.
  ASSERT_TRUE(waitForTicksOf(second, secondAtKill + 5));
  EXPECT_EQ(ticks.CountOf(first), firstAfterKill);
  EXPECT_FALSE(KillTimer(0, first));
}

TEST(Timers, TimersOfAnEndedThreadAreKilledOthersKeepRunning) {
  TickLog survivorTicks;
  ClosureThread survivor;
  survivor.Handle(WM_TIMER, [&](WPARAM id, LPARAM) { survivorTicks.Record(id); });
  ASSERT_TRUE(survivor.CreateThread());
  const UINT_PTR kept = survivor.Call<UINT_PTR>([] { return SetTimer(0, 0, 10); });

  UINT_PTR gone[2] = {0, 0};
  {
    // Leaving this block destroys the thread object, so the kills below name timers whose thread
    // has ended.
    ClosureThread ending;
    ASSERT_TRUE(ending.CreateThread());
    gone[0] = ending.Call<UINT_PTR>([] { return SetTimer(0, 0, 10); });
    gone[1] = ending.Call<UINT_PTR>([] { return SetTimer(0, 0, 10); });
    ASSERT_TRUE(gone[0] && gone[1]);
  }
  EXPECT_FALSE(KillTimer(0, gone[0]));
  EXPECT_FALSE(KillTimer(0, gone[1]));
  const int before = survivorTicks.CountOf(kept);
  // Only one timer feeds this log, so the total and the count of its id match.
  EXPECT_TRUE(survivorTicks.Total().WaitAtLeast(before + 3));
  EXPECT_TRUE(KillTimer(0, kept));
}

TEST(Timers, WindowTimerReachesItsProcedureAndDiesWithTheTarget) {
  TickLog ticks;
  std::atomic<HWND> tickedWindow{0};
  ClosureThread thread;
  ASSERT_TRUE(thread.CreateThread());
  const HWND hwnd = thread.Call<HWND>([&] {
    return CreateMessageTarget([&](HWND self, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
      if (message == WM_TIMER) {
        tickedWindow = self;
        ticks.Record(wParam);
      }
      return 0;
    });
  });
  ASSERT_EQ(SetTimer(hwnd, 7, 10), 7u);
  ASSERT_TRUE(ticks.Total().WaitAtLeast(2));
  EXPECT_EQ(ticks.CountOf(7), ticks.Total().Value());
  EXPECT_EQ(tickedWindow.load(), hwnd);

  ASSERT_TRUE(thread.Call<bool>([hwnd] { return DestroyMessageTarget(hwnd) != FALSE; }));
  EXPECT_FALSE(KillTimer(hwnd, 7));
  // Cleared so that the code checked below comes from this SetTimer and not from the failed kill.
  SetLastError(0);
  EXPECT_EQ(SetTimer(hwnd, 7, 10), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// The tick is made when the loop takes it, so a kill after it fell due leaves nothing behind.
TEST(Timers, TimerKilledAfterItFellDueLeavesNoTick) {
  const UINT_PTR id = SetTimer(0, 0, 10);
  ASSERT_NE(id, 0u);
  MSG msg;
  bool due = false;
  for (int i = 0; i < 1000 && !due; ++i) {
    // PM_NOREMOVE only looks at the tick, so the kill below falls between its coming due and its
    // being taken.
    due = PeekMessage(&msg, HWND_THREAD_ONLY, WM_TIMER, WM_TIMER, PM_NOREMOVE) != FALSE;
    if (!due) WaitMessageTimeout(1000);
  }
  ASSERT_TRUE(due);
  EXPECT_EQ(msg.wParam, id);
  ASSERT_TRUE(KillTimer(0, id));
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(MillisecondsUntilNextTimer(), -1);
}

// Long work on a run thread pumps its own queue so its timers keep driving things.
TEST(Timers, NestedPumpingInsideAHandlerKeepsTimersAlive) {
  std::atomic<bool> insideWork{false};
  std::atomic<int> ticksDuringWork{0};
  Counter workDone;
  ClosureThread thread;
  thread.Handle(WM_TIMER, [&](WPARAM, LPARAM) {
    if (insideWork) ++ticksDuringWork;
  });
  ASSERT_TRUE(thread.CreateThread());
  thread.Post([&] {
    const UINT_PTR id = SetTimer(0, 0, 10);
    insideWork = true;
    // Ends at three ticks, or after 2000 waits, so that dead timers fail the test instead of
    // hanging it.
    for (int waits = 0; ticksDuringWork < 3 && waits < 2000; ++waits) {
      MSG msg;
      while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      if (ticksDuringWork < 3) WaitMessageTimeout(1000);
    }
    insideWork = false;
    KillTimer(0, id);
    workDone.Add();
  });
  ASSERT_TRUE(workDone.WaitAtLeast(1));
  EXPECT_GE(ticksDuringWork.load(), 3);
}

}  // namespace
}  // namespace platform
