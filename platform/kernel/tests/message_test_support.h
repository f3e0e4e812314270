#pragma once
// Helpers for the message-layer tests: a message thread that runs closures, and a counter the
// test thread can wait on with a time-out.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

#include "platform/kernel/message_thread.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/owned_payload.h"

namespace hgtest {

// Generous: only a fault makes a test wait this long, and then it fails instead of hanging.
constexpr std::chrono::seconds kWatchdog{20};

class Counter {
 public:
  void Add(int n = 1) {
    std::lock_guard lock(mutex_);
    value_ += n;
    changed_.notify_all();
  }
  int Value() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  bool WaitAtLeast(int n, std::chrono::milliseconds limit = kWatchdog) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return value_ >= n; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int value_ = 0;
};

// A message thread that runs closures posted to it, so a test can place targets and timers there.
class ClosureThread : public platform::MessageThread {
 public:
  static constexpr platform::UINT UM_RUN_CLOSURE = platform::WM_APP + 0x100;

  ClosureThread() {
    OnMessage(UM_RUN_CLOSURE, [](platform::WPARAM, platform::LPARAM lParam) {
      if (const auto closure = platform::TakeOwned<std::function<void()>>(lParam)) (*closure)();
    });
  }
  ~ClosureThread() override {
    PostThreadMessage(platform::WM_QUIT, 0, 0);
    WaitForExit(static_cast<platform::DWORD>(std::chrono::milliseconds(kWatchdog).count()));
  }

  void Handle(platform::UINT message, MessageHandler handler) { OnMessage(message, std::move(handler)); }

  bool Post(std::function<void()> closure) {
    return platform::PostThreadOwned(ThreadId(), UM_RUN_CLOSURE, 0,
                                     std::make_unique<std::function<void()>>(std::move(closure)));
  }

  // Runs the closure on the thread and returns its result; the default value when the thread does
  // not answer in time (the caller's checks then fail).
  template <typename T>
  T Call(std::function<T()> closure) {
    auto promise = std::make_shared<std::promise<T>>();
    auto future = promise->get_future();
    Post([promise, closure] { promise->set_value(closure()); });
    if (future.wait_for(kWatchdog) != std::future_status::ready) return T{};
    return future.get();
  }
};

}  // namespace hgtest
