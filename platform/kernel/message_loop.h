#pragma once
// The calling thread's message queue: posting to threads, taking messages, dispatching them and
// waiting for them. Every thread gets a queue on first use; a MessageThread has one from the
// moment its object exists, so a message posted right after creation is never lost.
//
// Waking a GUI loop: a thread whose loop belongs to a toolkit (the main thread under wx) cannot
// sit in GetMessage. It registers a wake-up callback with SetMessageWakeCallback; the callback
// runs on whatever thread queued something for it (a post, a send, a timer change), so it must be
// cheap and thread-safe (wxWakeUpIdle, CallAfter). The toolkit's handler then drains the queue on
// its own thread with PeekMessage(PM_REMOVE) + DispatchMessage, which also serves messages sent
// to its targets, and arms a one-shot toolkit timer for MillisecondsUntilNextTimer(). Descriptor
// watches (sockets) are only served by threads that wait through this layer.
#include <functional>

#include "platform/base/win_types.h"
#include "platform/kernel/messages.h"

namespace platform {

struct MSG {
  HWND hwnd = 0;  // 0 for a thread message
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;  // tick count when queued
};

// The id other threads post to; never reused quickly.
DWORD GetCurrentThreadId();

// FALSE with ERROR_INVALID_THREAD_ID when no live thread has that id.
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Waits for a message the filter accepts (hwnd: 0 any, HWND_THREAD_ONLY thread messages only,
// else that target; first..last: message range, 0..0 all). Serves messages sent to this thread's
// targets while it waits. Returns 0 for WM_QUIT, else a positive value.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
// As GetMessage without waiting; FALSE when nothing matches. PM_NOREMOVE leaves it queued.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT removeFlags);
// Calls the target's procedure, or the message thread's handler for a thread message.
LRESULT DispatchMessage(const MSG* msg);
// Waits until something arrives for this thread (serving sent messages meanwhile).
BOOL WaitMessage();
// As WaitMessage with a limit; FALSE when the time ran out.
BOOL WaitMessageTimeout(DWORD milliseconds);

// The wake-up hook of the calling thread (see above); an empty function removes it.
void SetMessageWakeCallback(std::function<void()> callback);
// Milliseconds until the calling thread's next timer is due; -1 when it has none.
LONG MillisecondsUntilNextTimer();

}  // namespace platform
