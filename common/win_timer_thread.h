#pragma once
// The base of the run threads: a message thread that owns timers without owning a window. Each
// tick reaches the thread as a WM_TIMER thread message (wParam the timer id, lParam the tick
// count), which derived threads handle with OnMessage(WM_TIMER, ...). Timers of a thread object
// are killed when the object is destroyed.
#include "platform/base/win_types.h"
#include "platform/kernel/message_thread.h"
#include "platform/kernel/messages.h"

class CWinTimerThread : public platform::MessageThread {
 public:
  CWinTimerThread() = default;
  ~CWinTimerThread() override;

  // A new timer of this thread; call it on the thread itself, whose loop the ticks reach. The
  // id, or 0 (ERROR_INVALID_THREAD_ID when called on another thread).
  platform::UINT_PTR SetThreadTimer(platform::UINT milliseconds);
  // FALSE when the timer is not one of this thread's.
  platform::BOOL KillThreadTimer(platform::UINT_PTR id);
};
