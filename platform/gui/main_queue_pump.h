#pragma once
// Serves the main thread's message queue from inside the wx loop. Whatever queues something for
// the main thread (a post or send from any thread, a timer change) wakes wx through the queue's
// wake callback; the pump then takes and dispatches everything waiting, on the main thread, and
// arms a one-shot wx timer for the next platform timer. Nested wx loops (modal dialogs) keep
// serving the queue. WM_QUIT taken from the queue is handed to `onQuit` with its exit code.
// It also installs the main thread's serving-wait hook (serving_wait.h): while the main thread
// waits for another thread, wx repaints windows and runs its timers.
#include <functional>
#include <memory>

#include <wx/event.h>
#include <wx/timer.h>

namespace platform {

class MainQueuePump : public wxEvtHandler {
 public:
  // Main thread only, with wx initialised.
  explicit MainQueuePump(std::function<void(int exitCode)> onQuit);
  ~MainQueuePump() override;
  MainQueuePump(const MainQueuePump&) = delete;
  MainQueuePump& operator=(const MainQueuePump&) = delete;

 private:
  struct WakeTarget;

  void Drain();
  void ArmTimer();

  std::function<void(int)> onQuit_;
  std::shared_ptr<WakeTarget> wakeTarget_;
  wxTimer timer_;
};

}  // namespace platform
