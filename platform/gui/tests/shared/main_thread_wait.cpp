/*
 * Measures whether a thread that waits for a worker still serves its own window. The main thread
 * creates the worker, posts it one work message and blocks. The worker's handler sends its probes,
 * sleeps on the shared TickCounter until enough ticks arrive or its patience runs out, and then
 * quits its own loop.
 */
#include "platform/gui/tests/shared/main_thread_wait.h"

#include <atomic>
#include <memory>

#include "platform/kernel/message_loop.h"
#include "platform/kernel/message_thread.h"
#include "platform/kernel/window_messages.h"

namespace hgtest {

namespace {

constexpr int kSends = 5;
// Only a fault makes anyone wait this long.
constexpr std::chrono::milliseconds kPatience{10000};

constexpr platform::UINT kWork = platform::WM_APP + 1;

// The work is a handler kept by the base class, so it stays valid while the base's destructor
// waits for the thread.
class SendingWorker : public platform::MessageThread {
 public:
  SendingWorker(platform::HWND window, TickCounter& ticks, std::atomic<int>& answered) {
    OnMessage(kWork, [window, &ticks, &answered](platform::WPARAM, platform::LPARAM) {
      // Probes 0 to 4 must return 1 to 5, so a send that fails with 0 is not counted.
      for (int i = 0; i < kSends; ++i)
        if (platform::SendMessage(window, kSendingWorkerProbe, i, 0) == i + 1) ++answered;
      ticks.WaitAtLeast(ticks.Count() + kTicksDuringWait, kPatience);
      platform::PostQuitMessage(0);
    });
  }
};

}  // namespace

void TickCounter::Tick() {
  std::lock_guard lock(mutex_);
  ++count_;
  ticked_.notify_all();
}

int TickCounter::Count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

bool TickCounter::WaitAtLeast(int count, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // The condition is tested under the mutex before sleeping, so a tick that came earlier is not
  // missed.
  return ticked_.wait_for(lock, limit, [&] { return count_ >= count; });
}

MainThreadWaitOutcome WaitForSendingWorker(platform::HWND window, TickCounter& ticks, WaitKind kind) {
  MainThreadWaitOutcome outcome;
  // Declared before the worker and so destroyed after it, as the handler writes to it.
  std::atomic<int> answered{0};
  auto worker = std::make_unique<SendingWorker>(window, ticks, answered);
  const int before = ticks.Count();
  if (!worker->CreateThread() || !worker->PostThreadMessage(kWork, 0, 0)) return outcome;
  if (kind == WaitKind::WaitForExit) {
    outcome.ended = worker->WaitForExit(static_cast<platform::DWORD>(kPatience.count())) != platform::FALSE;
  } else {
    worker.reset();
    outcome.ended = true;
  }
  outcome.ticksDuringWait = ticks.Count() - before;
  outcome.answeredSends = answered.load();
  return outcome;
}

}  // namespace hgtest
