#pragma once
// The scenario of the main thread waiting for a worker that sends to one of the main thread's
// windows: the worker sends a few messages to the window, then stays until the window's timer
// has ticked a few more times, and ends. The main thread either waits for it (WaitForExit) or
// deletes it (the destructor waits too). A wait that does not serve the window's messages leaves
// the worker stuck in its first send; one that does not tick the window's timer keeps it until
// its patience runs out. The GUI test runs it with a wx window inside the wx loop, its twin with
// a plain target without a display.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/base/win_types.h"

namespace hgtest {

// What the window's procedure answers the worker's probe with: its wParam + 1.
constexpr platform::UINT kSendingWorkerProbe = 0x8000 + 0x77;

// The timer ticks the window must see while the main thread waits.
constexpr int kTicksDuringWait = 3;

// The window's timer ticks, counted on the main thread and waited for by the worker.
class TickCounter {
 public:
  void Tick();
  int Count() const;
  bool WaitAtLeast(int count, std::chrono::milliseconds limit);

 private:
  mutable std::mutex mutex_;
  std::condition_variable ticked_;
  int count_ = 0;
};

enum class WaitKind { WaitForExit, Destructor };

struct MainThreadWaitOutcome {
  bool ended = false;       // the wait reported the worker's end
  int answeredSends = 0;    // the worker's sends that got the right answer
  int ticksDuringWait = 0;  // the window's timer ticks while the main thread waited
};

// Runs on the main thread. `window` is a main-thread target whose procedure answers
// kSendingWorkerProbe with wParam + 1 and whose running timer calls ticks.Tick().
MainThreadWaitOutcome WaitForSendingWorker(platform::HWND window, TickCounter& ticks, WaitKind kind);

}  // namespace hgtest
