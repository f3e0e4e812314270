#pragma once
// Waits that keep the waiting thread answering. While a thread waits here, messages sent to its
// targets are handled and its due timers tick, so a thread that sends to the waiter while the
// waiter waits for it finishes instead of deadlocking. On the thread that installed a wait hook
// (the main thread under the GUI) the hook runs too, so windows keep painting. Posted messages
// keep their place in the queue until the thread's loop takes them.
//
// MessageThread::WaitForExit and its destructor, Endpoint's close and WaitForSingleObject on a
// thread that uses the message layer all wait this way.
#include <functional>
#include <memory>

#include "platform/base/win_types.h"
#include "platform/kernel/named_objects.h"

namespace platform {

// Something a serving wait can wait for: set once, from any thread.
class WaitSignal {
 public:
  WaitSignal();
  ~WaitSignal();
  WaitSignal(const WaitSignal&) = delete;
  WaitSignal& operator=(const WaitSignal&) = delete;

  // Marks the signal set and wakes every thread waiting on it.
  void Set();
  bool IsSet() const;

 private:
  friend DWORD WaitServing(const WaitSignal& signal, DWORD milliseconds);
  struct State;
  std::shared_ptr<State> state_;
};

// WAIT_OBJECT_0 once the signal is set, WAIT_TIMEOUT when the time ran out first; INFINITE
// waits as long as it takes.
DWORD WaitServing(const WaitSignal& signal, DWORD milliseconds);

// A pause of that long (0: serve what is due once) during which the thread keeps serving.
void SleepServing(DWORD milliseconds);

// True once `ready` holds, false when the time ran out first; for a state nothing wakes the
// thread for, so `ready` is looked at every few milliseconds (messages are served at once).
bool WaitServingUntil(const std::function<bool()>& ready, DWORD milliseconds);

// As the object's own Wait (WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT, WAIT_FAILED), serving
// meanwhile. The object is looked at every few milliseconds; messages are served at once.
DWORD WaitServing(HANDLE object, DWORD milliseconds);

// The calling thread's wait hook (an empty function removes it): platform/gui lets wx paint and
// run its timers from it on the main thread. A thread with a hook sends to other threads only
// with a time-out (checked in debug builds): an endless send would freeze its windows.
void SetServingWaitHook(std::function<void()> hook);

// Runs the calling thread's wait hook once, outside any wait (long work that pumps its own queue
// lets wx paint and run its timers this way); nothing on a thread without one.
void RunServingWaitHook();

// True while the calling thread is inside a serving wait (or a send's wait); its loop then
// leaves posted messages queued.
bool IsInServingWait();

}  // namespace platform
