#pragma once
// Waits of tests on threads without wx: the calling thread's queue is served (sent and posted
// messages, timers) while a condition is awaited.
#include <chrono>
#include <functional>

namespace hgtest {

// Serves the calling thread's queue until the condition holds; false when the deadline came first.
bool WaitServingQueueUpTo(const std::function<bool()>& condition, std::chrono::seconds deadline);
// The same with ten seconds.
bool WaitServingQueue(const std::function<bool()>& condition);

}  // namespace hgtest
