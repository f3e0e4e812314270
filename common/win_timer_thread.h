#pragma once
// The base of the run threads: a message thread that owns timers without owning a window. Each
// tick reaches the thread as a WM_TIMER thread message (wParam the timer id, lParam the tick
// count), which derived threads handle with OnMessage(WM_TIMER, ...). Timers of a thread object
// are killed when the object is destroyed.
//
// A timer belongs to the thread that sets it (which may be another thread than the owner, the
// main thread starting a run's timer): its ticks come up in that thread's loop, which posts them
// on to the owner.
#include "platform/base/win_types.h"
#include "platform/kernel/message_thread.h"
#include "platform/kernel/messages.h"

class CWinTimerThread : public platform::MessageThread {
 public:
  CWinTimerThread() = default;
  ~CWinTimerThread() override;

  // A new timer whose ticks reach this thread; the id, or 0 when none could be set. The calling
  // thread's loop must run for the timer to tick.
  platform::UINT_PTR SetThreadTimer(platform::UINT milliseconds);
  // FALSE when the timer is not one of this thread's.
  platform::BOOL KillThreadTimer(platform::UINT_PTR id);
};
