#pragma once
// Posting and sending to message targets. A post queues the message on the target's thread. A
// send from the target's own thread calls its procedure directly; from another thread it waits for
// the owner to handle it, and while it waits it serves messages sent to the sender's own targets,
// so two threads that send to each other both finish (serving_wait.h).
#include "platform/base/win_types.h"
#include "platform/kernel/messages.h"

namespace platform {

// FALSE with ERROR_INVALID_WINDOW_HANDLE for a dead handle. hwnd 0 posts a thread message to the
// calling thread.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure's result; 0 (last error ERROR_INVALID_WINDOW_HANDLE) for a dead handle, and 0
// when the owning thread ends before it answered.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// As SendMessage, giving up after `milliseconds`: FALSE with ERROR_TIMEOUT, or with
// ERROR_INVALID_WINDOW_HANDLE for a dead handle. On success *result (when given) holds the answer.
// The time-out covers only a message nobody has started on: once its handler runs (it may read
// the sender's data), the sender waits for its answer.
BOOL SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD milliseconds,
                        LRESULT* result);

}  // namespace platform
