#pragma once
// Message targets and their handles. A target is anything with a window procedure (a wx window
// in GUI mode, a plain object in headless mode); it belongs to the thread that created it, and
// every message to it is handled there. Handles are 32-bit ids that are not reused quickly, so a
// stale handle reads as dead rather than naming a newer target.
#include <functional>

#include "platform/base/win_types.h"

namespace platform {

using WindowProc = std::function<LRESULT(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)>;

// A new target owned by the calling thread; 0 with ERROR_INVALID_PARAMETER without a procedure.
HWND CreateMessageTarget(WindowProc proc);
// Any thread. The handle is dead at once: its timers stop, queued posts are dropped, waiting sends
// answer 0. A procedure already running finishes, so a target may destroy itself from inside it.
BOOL DestroyMessageTarget(HWND hwnd);
BOOL IsWindow(HWND hwnd);
// The id of the thread that owns the target; 0 for a dead handle.
DWORD GetWindowThreadId(HWND hwnd);

}  // namespace platform
