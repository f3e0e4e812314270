#include "platform/gui/main_queue_pump.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include <wx/evtloop.h>

#include "platform/kernel/message_loop.h"
#include "platform/kernel/serving_wait.h"

namespace platform {

namespace {

// Messages dispatched in one go before wx gets to paint and take input again.
constexpr int kDrainBudget = 256;

}  // namespace

// What the wake callback reaches from other threads. The callback may still run on a worker
// after the pump is gone, so it goes through this record and finds no pump.
struct MainQueuePump::WakeTarget {
  std::mutex mutex;
  MainQueuePump* pump = nullptr;
  std::atomic<bool> drainQueued{false};

  void QueueDrain() {
    std::lock_guard lock(mutex);
    if (pump && !drainQueued.exchange(true)) pump->CallAfter(&MainQueuePump::Drain);
  }
};

MainQueuePump::MainQueuePump(std::function<void(int)> onQuit)
    : onQuit_(std::move(onQuit)), wakeTarget_(std::make_shared<WakeTarget>()), timer_(this) {
  wakeTarget_->pump = this;
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Drain(); });
  SetMessageWakeCallback([target = wakeTarget_] { target->QueueDrain(); });
  // While the main thread waits for another thread, windows repaint and wx timers run; input
  // waits for the loop, so no command starts inside the wait.
  SetServingWaitHook([] {
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
      loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_TIMER);
  });
  // Messages queued before the pump existed.
  wakeTarget_->QueueDrain();
}

MainQueuePump::~MainQueuePump() {
  SetServingWaitHook({});
  SetMessageWakeCallback({});
  timer_.Stop();
  std::lock_guard lock(wakeTarget_->mutex);
  wakeTarget_->pump = nullptr;
}

void MainQueuePump::Drain() {
  // Cleared first: whatever arrives while this drain runs queues the next one.
  wakeTarget_->drainQueued.store(false);
  MSG msg;
  if (IsInServingWait()) {
    // Only sends are answered inside a wait (a dialog a handler opened may be what runs this);
    // posts and timers stay for the loop, which the wait's end wakes.
    PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);
    return;
  }
  for (int budget = kDrainBudget; PeekMessage(&msg, 0, 0, 0, PM_REMOVE);) {
    if (msg.message == WM_QUIT && msg.hwnd == 0) {
      if (onQuit_) onQuit_(static_cast<int>(msg.wParam));
    } else {
      DispatchMessage(&msg);
    }
    if (--budget == 0) {
      wakeTarget_->QueueDrain();
      break;
    }
  }
  ArmTimer();
}

void MainQueuePump::ArmTimer() {
  const LONG due = MillisecondsUntilNextTimer();
  if (due < 0) {
    timer_.Stop();
  } else {
    timer_.StartOnce(std::max<LONG>(due, 1));
  }
}

}  // namespace platform
