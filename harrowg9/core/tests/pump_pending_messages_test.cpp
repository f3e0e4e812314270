// Long work that pumps its thread's queue keeps its timers ticking and answers other threads'
// sends, without running inside itself and without swallowing a quit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "harrowg9/core/pump_pending_messages.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/timers.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

TEST(PumpPendingMessages, LongWorkKeepsTimersTickingAndAnswersSends) {
  constexpr platform::UINT kQuestion = platform::WM_APP + 1;
  std::atomic<int> ticks{0};
  int nestedCalls = 0;
  const platform::HWND target = platform::CreateMessageTarget([&](platform::HWND, platform::UINT message,
                                                                  platform::WPARAM, platform::LPARAM) -> platform::LRESULT {
    if (message != kQuestion) return 0;
    PumpPendingMessages();  // a handler that pumps too returns at once
    ++nestedCalls;
    return 42;
  });
  const platform::UINT_PTR timer = platform::SetTimer(0, 0, 10, [&](platform::UINT_PTR, platform::DWORD) { ++ticks; });
  ASSERT_NE(timer, 0u);

  std::atomic<platform::LRESULT> answer{0};
  std::thread worker([&] { answer = platform::SendMessage(target, kQuestion, 0, 0); });
  platform::PostQuitMessage(3);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((answer == 0 || ticks < 3) && std::chrono::steady_clock::now() < deadline) {
    // A slice of the long work itself.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
         std::chrono::steady_clock::now() < until;) {
    }
    PumpPendingMessages();
  }
  worker.join();
  platform::KillTimer(0, timer);

  EXPECT_EQ(answer, 42);
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(nestedCalls, 1);
  platform::MSG msg;
  ASSERT_TRUE(platform::PeekMessage(&msg, 0, platform::WM_QUIT, platform::WM_QUIT, platform::PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
  platform::DestroyMessageTarget(target);
}

}  // namespace harrowg9
