// Long work on the main thread under wx that pumps between its steps keeps wx timers (a busy
// control's animation) and the thread's own timers ticking, and answers a worker's send.
#include <gtest/gtest.h>

#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "harrowg9/core/pump_pending_messages.h"
#include "platform/kernel/timers.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

TEST(PumpPendingMessagesGui, LongMainThreadWorkKeepsTimersTickingAndAnswersSends) {
  constexpr platform::UINT kQuestion = platform::WM_APP + 1;
  int wxTicks = 0;
  wxTimer wxClock;
  wxClock.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++wxTicks; });
  wxClock.Start(10);
  int ownTicks = 0;
  const platform::UINT_PTR ownTimer = platform::SetTimer(0, 0, 10, [&](platform::UINT_PTR, platform::DWORD) { ++ownTicks; });
  const platform::HWND target = platform::CreateMessageTarget(
      [](platform::HWND, platform::UINT message, platform::WPARAM, platform::LPARAM) -> platform::LRESULT {
        return message == kQuestion ? 42 : 0;
      });

  std::atomic<platform::LRESULT> answer{0};
  std::thread worker([&] { answer = platform::SendMessage(target, kQuestion, 0, 0); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((answer == 0 || wxTicks < 3 || ownTicks < 3) && std::chrono::steady_clock::now() < deadline) {
    // A slice of the long work, which never returns to the wx loop.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
         std::chrono::steady_clock::now() < until;) {
    }
    PumpPendingMessages();
  }
  worker.join();
  wxClock.Stop();
  platform::KillTimer(0, ownTimer);
  platform::DestroyMessageTarget(target);

  EXPECT_EQ(answer, 42);
  EXPECT_GE(wxTicks, 3);
  EXPECT_GE(ownTicks, 3);
}

}  // namespace harrowg9
