// The main thread without wx waits for a worker that sends to one of its targets: the wait
// answers the sends at once and the target's timer keeps ticking while it lasts.
#include <gtest/gtest.h>

#include "platform/gui/tests/shared/main_thread_wait.h"
#include "platform/kernel/timers.h"
#include "platform/kernel/window_handles.h"

namespace {

using namespace platform;

TEST(MainThreadWaitHeadless, AWaitForAWorkerSendingToATargetAnswersItAndTicksItsTimer) {
  for (const hgtest::WaitKind kind : {hgtest::WaitKind::WaitForExit, hgtest::WaitKind::Destructor}) {
    hgtest::TickCounter ticks;
    const HWND target = CreateMessageTarget([&](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
      if (message == WM_TIMER) ticks.Tick();
      return message == hgtest::kSendingWorkerProbe ? static_cast<LRESULT>(wParam) + 1 : 0;
    });
    ASSERT_NE(SetTimer(target, 1, 10), 0u);

    const hgtest::MainThreadWaitOutcome outcome = hgtest::WaitForSendingWorker(target, ticks, kind);

    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.answeredSends, 5);
    EXPECT_GE(outcome.ticksDuringWait, hgtest::kTicksDuringWait);
    DestroyMessageTarget(target);
  }
}

}  // namespace
