/*
 * Queues a piece of work on the wx main loop and blocks the calling thread until the work has run
 * or been dropped. The caller and the queued lambda share one CallState. Destroying the lambda's
 * CallCompletion sets the flag and signal that both kinds of wait look for. A caller already on
 * the main thread runs the work directly, because waiting for its own loop would never end.
 */
#include "platform/gui/main_thread_call.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <atomic>
#include <memory>
#include <optional>

#include "platform/kernel/message_loop.h"
#include "platform/kernel/serving_wait.h"

namespace platform {

namespace {

// Holds the work by reference, which stays valid only because the caller remains blocked until
// `done` is set. `caller` must be initialised on the waiting thread, so build the state there.
struct CallState {
  explicit CallState(const std::function<void()>& callerWork) : work(callerWork) {}
  const std::function<void()>& work;
  DWORD caller = GetCurrentThreadId();
  std::atomic<bool> ran{false};
  std::atomic<bool> done{false};
  WaitSignal finished;
};

// Held by the queued call. Whether the call ran or wx dropped it unrun (its loop ended), the
// last copy going ends the caller's wait.
struct CallCompletion {
  explicit CallCompletion(std::shared_ptr<CallState> callState) : state(std::move(callState)) {}
  ~CallCompletion() {
    state->done.store(true);
    state->finished.Set();
    PostThreadMessage(state->caller, WM_NULL, 0, 0);  // wakes the caller's wait
  }
  CallCompletion(const CallCompletion&) = delete;
  CallCompletion& operator=(const CallCompletion&) = delete;
  std::shared_ptr<CallState> state;
};

// Holds back a WM_QUIT until the loop is over: posted again inside it, the message would be taken
// out again at once. If several arrive, the last code wins.
void ServeOwnQueueUntil(const CallState& state) {
  std::optional<int> quitCode;
  while (!state.done.load()) {
    MSG msg;
    if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT && msg.hwnd == 0) {
        quitCode = static_cast<int>(msg.wParam);
      } else {
        DispatchMessage(&msg);
      }
      continue;
    }
    WaitMessage();
  }
  if (quitCode) PostQuitMessage(*quitCode);
}

enum class CallerWait { ServeEverything, ServeSentAndTimers };

bool RunOnMainThreadWaiting(const std::function<void()>& work, CallerWait wait) {
  wxAppConsole* app = wxTheApp;
  if (!app) return false;
  if (wxIsMainThread()) {
    work();
    return true;
  }
  const auto state = std::make_shared<CallState>(work);
  {
    // The inner block drops this local copy before the wait begins. Kept longer, it would hold the
    // completion alive and the wait would never end.
    auto completion = std::make_shared<CallCompletion>(state);
    app->CallAfter([completion] {
      completion->state->work();
      completion->state->ran.store(true);
    });
  }
  if (wait == CallerWait::ServeEverything) {
    ServeOwnQueueUntil(*state);
  } else {
    WaitServing(state->finished, INFINITE);
  }
  return state->ran.load();
}

}  // namespace

bool RunOnMainThread(const std::function<void()>& work) {
  return RunOnMainThreadWaiting(work, CallerWait::ServeEverything);
}

bool RunOnMainThreadServing(const std::function<void()>& work) {
  return RunOnMainThreadWaiting(work, CallerWait::ServeSentAndTimers);
}

}  // namespace platform
