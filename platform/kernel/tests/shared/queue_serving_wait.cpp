/*
 * Waits for a condition by checking it on the calling thread and serving that thread's queue
 * between the checks.
 */
#include "platform/kernel/tests/shared/queue_serving_wait.h"

#include "platform/kernel/message_loop.h"

namespace hgtest {

bool WaitServingQueueUpTo(const std::function<bool()>& condition, std::chrono::seconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    platform::MSG msg;
    while (platform::PeekMessage(&msg, 0, 0, 0, platform::PM_REMOVE)) platform::DispatchMessage(&msg);
    // Bounded, so a condition that turns true without a message for this thread is soon checked
    // again.
    platform::WaitMessageTimeout(10);
  }
  return true;
}

bool WaitServingQueue(const std::function<bool()>& condition) {
  return WaitServingQueueUpTo(condition, std::chrono::seconds(10));
}

}  // namespace hgtest
