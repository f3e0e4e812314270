#pragma once
// Timers. A timer with a window belongs to that target's thread and reaches its procedure as
// WM_TIMER (wParam the id). A timer without a window belongs to the calling thread and arrives as a
// WM_TIMER thread message with wParam its id and lParam the tick count. Ticks are made when the
// loop takes them: a killed timer leaves no tick behind, and a busy thread gets one tick, not a
// backlog. A thread's timers end with the thread, a target's with the target.
#include <functional>

#include "platform/base/win_types.h"
#include "platform/kernel/messages.h"

namespace platform {

// Sets or resets a timer and returns its id, or 0 on failure (ERROR_INVALID_WINDOW_HANDLE for a
// dead target, ERROR_INVALID_PARAMETER for a window timer with id 0). Without a window, `id`
// names a timer of the calling thread to reset; otherwise (0 or unknown) a new process-wide
// unique id is chosen. Intervals below 10 ms are raised to 10 ms.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT milliseconds);
// What a timer with a procedure runs for each tick, when the loop that takes the tick dispatches
// it (the setting thread's for a window-less timer, the target's thread for a window timer): the
// timer's id and the tick count.
using TimerProc = std::function<void(UINT_PTR id, DWORD tickCount)>;

// As SetTimer, with the ticks going to `proc` instead of the window or the thread's handler.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT milliseconds, TimerProc proc);

// FALSE when no such timer exists. A window-less timer may be killed from any thread.
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// The period of a window's live timer in milliseconds (at least the shortest period timers
// keep); 0 when the window has no such timer.
UINT TimerInterval(HWND hwnd, UINT_PTR id);

}  // namespace platform
