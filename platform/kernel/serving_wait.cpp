/*
 * Blocks a thread on a condition while its message queue goes on being served. The public waits
 * differ in their condition and in how they learn of a change: a WaitSignal wakes the queues
 * registered with it, while kernel objects and arbitrary predicates are polled. They all run
 * through WaitWhileServing, which alternates between testing, serving and sleeping until the
 * condition holds or the deadline passes.
 */
#include "platform/kernel/serving_wait.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/message_queue.h"

namespace platform {

using message_internal::Clock;
using message_internal::MessageQueue;

namespace {

// How often a thread with a wait hook runs it while nothing wakes its queue, so the GUI's own
// events (input from the display) are seen.
constexpr auto kHookSlice = std::chrono::milliseconds(10);
// How often a kernel object or another state that cannot wake a queue is looked at.
constexpr auto kObjectSlice = std::chrono::milliseconds(10);

std::optional<Clock::time_point> DeadlineAfter(DWORD milliseconds) {
  if (milliseconds == INFINITE) return std::nullopt;
  return Clock::now() + std::chrono::milliseconds(milliseconds);
}

// Counts the thread's serving waits. Leaving the outermost one wakes the thread's own loop
// (through its hook's wake-up) for what the wait left queued.
class ServingScope {
 public:
  // Nested waits, begun by a handler that itself waits, raise the depth further; only the return
  // to 0 triggers the wake-up.
  explicit ServingScope(MessageQueue& queue) : queue_(queue) { ++queue_.ServingWaitDepth(); }
  ~ServingScope() {
    if (--queue_.ServingWaitDepth() == 0 && queue_.WaitHook()) queue_.Wake();
  }
  ServingScope(const ServingScope&) = delete;
  ServingScope& operator=(const ServingScope&) = delete;

 private:
  MessageQueue& queue_;
};

}  // namespace

namespace message_internal {

// True once ready() holds, false at the deadline; without a deadline it returns only on success.
// An expired deadline still gets one round of serving, so a wait of 0 ms tests the condition
// twice.
bool WaitWhileServing(const std::function<bool()>& ready, std::optional<Clock::time_point> deadline,
                      const WaitService& service) {
  const std::shared_ptr<MessageQueue> queue = CurrentQueue();
  const ServingScope scope(*queue);
  for (;;) {
    if (ready()) return true;
    if (service.sentMessages) queue->ServeSentMessages();
    if (service.timers) {
      MSG tick;
      if (queue->TakeDueTimer(tick, 0, WM_TIMER, WM_TIMER, true)) DispatchMessage(&tick);
    }
    if (service.hook) {
      // A copy: the hook may replace itself.
      const std::function<void()> hook = queue->WaitHook();
      if (hook) hook();
    }
    // Tested again because a handler, timer or hook that just ran may have met the condition.
    if (ready()) return true;

    // The sleep is the shortest of the limits that apply: with 50 ms left, a timer due in 30 and a
    // hook installed, it is 10. With no limit it stays empty and the queue waits without a time
    // bound.
    std::optional<Clock::duration> wait;
    const auto shorten = [&wait](Clock::duration limit) { wait = wait ? std::min(*wait, limit) : limit; };
    if (deadline) {
      const Clock::duration left = *deadline - Clock::now();
      if (left <= Clock::duration::zero()) return false;
      shorten(left);
    }
    if (service.timers) {
      if (const auto due = queue->TimeUntilNextTimer(0, WM_TIMER, WM_TIMER)) shorten(*due);
    }
    if (service.hook && queue->WaitHook()) shorten(kHookSlice);
    if (service.pollEvery) shorten(*service.pollEvery);
    queue->Wait(wait);
  }
}

}  // namespace message_internal

// Held by shared pointer, so a waiter can still lock and read it after the WaitSignal is
// destroyed.
struct WaitSignal::State {
  std::mutex mutex;
  bool set = false;
  std::vector<std::weak_ptr<MessageQueue>> waiters;
};

WaitSignal::WaitSignal() : state_(std::make_shared<State>()) {}

WaitSignal::~WaitSignal() = default;

void WaitSignal::Set() {
  std::vector<std::weak_ptr<MessageQueue>> waiters;
  {
    std::lock_guard lock(state_->mutex);
    state_->set = true;
    // Copied so that the queues are woken without holding the mutex, which a woken waiter needs at
    // once for its test. A queue that has since gone fails to lock and is skipped.
    waiters = state_->waiters;
  }
  for (const auto& waiter : waiters)
    if (const auto queue = waiter.lock()) queue->Wake();
}

bool WaitSignal::IsSet() const {
  std::lock_guard lock(state_->mutex);
  return state_->set;
}

DWORD WaitServing(const WaitSignal& signal, DWORD milliseconds) {
  const std::shared_ptr<WaitSignal::State> state = signal.state_;
  const std::shared_ptr<MessageQueue> queue = message_internal::CurrentQueue();
  {
    std::lock_guard lock(state->mutex);
    // Registered before the first test: a Set that comes earlier is seen by that test, a later one
    // finds this queue in the list.
    state->waiters.push_back(queue);
  }
  const bool set = message_internal::WaitWhileServing(
      [&state] {
        std::lock_guard lock(state->mutex);
        return state->set;
      },
      DeadlineAfter(milliseconds), message_internal::WaitService{});
  {
    std::lock_guard lock(state->mutex);
    // Removes one entry only, since nested waits of one thread on the same signal each add their
    // own. The flag stays set, so later waits succeed at once.
    const auto mine = std::find_if(state->waiters.begin(), state->waiters.end(),
                                   [&queue](const auto& waiter) { return waiter.lock() == queue; });
    if (mine != state->waiters.end()) state->waiters.erase(mine);
  }
  return set ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

void SleepServing(DWORD milliseconds) {
  // The condition never holds, so only the deadline ends this; INFINITE does not return.
  message_internal::WaitWhileServing([] { return false; }, DeadlineAfter(milliseconds), message_internal::WaitService{});
}

bool WaitServingUntil(const std::function<bool()>& ready, DWORD milliseconds) {
  message_internal::WaitService service;
  service.pollEvery = kObjectSlice;
  return message_internal::WaitWhileServing(ready, DeadlineAfter(milliseconds), service);
}

DWORD WaitServing(HANDLE object, DWORD milliseconds) {
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  DWORD result = WAIT_TIMEOUT;
  WaitServingUntil(
      [&] {
        // A successful Wait(0) already takes the object, clearing an auto-reset event or locking a
        // mutex. The loop stops at the first true answer, so it is not taken twice; WAIT_FAILED
        // ends the wait too.
        result = object->Wait(0);
        return result != WAIT_TIMEOUT;
      },
      milliseconds);
  return result;
}

void SetServingWaitHook(std::function<void()> hook) { message_internal::CurrentQueue()->SetWaitHook(std::move(hook)); }

void RunServingWaitHook() {
  // A copy: the hook may replace itself.
  const std::function<void()> hook = message_internal::CurrentQueue()->WaitHook();
  if (hook) hook();
}

bool IsInServingWait() {
  MessageQueue* queue = message_internal::ExistingCurrentQueue();
  return queue && queue->ServingWaitDepth() > 0;
}

}  // namespace platform
