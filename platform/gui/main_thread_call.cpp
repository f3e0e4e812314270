#include "platform/gui/main_thread_call.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <atomic>
#include <memory>
#include <optional>

#include "platform/kernel/message_loop.h"

namespace platform {

namespace {

struct CallState {
  explicit CallState(const std::function<void()>& callerWork) : work(callerWork) {}
  const std::function<void()>& work;
  DWORD caller = GetCurrentThreadId();
  std::atomic<bool> ran{false};
  std::atomic<bool> done{false};
};

// Held by the queued call. Whether the call ran or wx dropped it unrun (its loop ended), the
// last copy going ends the caller's wait.
struct CallCompletion {
  explicit CallCompletion(std::shared_ptr<CallState> callState) : state(std::move(callState)) {}
  ~CallCompletion() {
    state->done.store(true);
    PostThreadMessage(state->caller, WM_NULL, 0, 0);  // wakes the caller's wait
  }
  CallCompletion(const CallCompletion&) = delete;
  CallCompletion& operator=(const CallCompletion&) = delete;
  std::shared_ptr<CallState> state;
};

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

}  // namespace

bool RunOnMainThread(const std::function<void()>& work) {
  wxAppConsole* app = wxTheApp;
  if (!app) return false;
  if (wxIsMainThread()) {
    work();
    return true;
  }
  const auto state = std::make_shared<CallState>(work);
  {
    auto completion = std::make_shared<CallCompletion>(state);
    app->CallAfter([completion] {
      completion->state->work();
      completion->state->ran.store(true);
    });
  }
  ServeOwnQueueUntil(*state);
  return state->ran.load();
}

}  // namespace platform
