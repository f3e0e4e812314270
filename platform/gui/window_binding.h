#pragma once
// Window handles for wx windows. A wx window gets a message-target handle on the main thread;
// messages posted or sent to it (from any thread) reach, on the main thread, the handler
// registered for their number; the title and front requests of platform/kernel/window_requests.h
// are answered for windows that register no handler of their own for them. Destroying the wx
// window kills the handle: later posts fail, sends answer 0. Main thread only.
#include <functional>

#include <wx/window.h>

#include "platform/base/win_types.h"

namespace platform {

using WindowMessageHandler = std::function<LRESULT(WPARAM wParam, LPARAM lParam)>;

// The window's handle, made on the first call; 0 off the main thread.
HWND WindowHandleOf(wxWindow* window);

// The wx window a handle names; null for a dead handle or a target that is no wx window.
wxWindow* WindowFromHandle(HWND hwnd);

// The handler of one message number (replacing an earlier one); the window gets its handle if it
// has none. Messages without a handler answer 0.
void SetWindowMessageHandler(wxWindow* window, UINT message, WindowMessageHandler handler);

// A child control that shows or hides on WM_SHOWWINDOW and goes on WM_CLOSE, as the library's
// child windows are told.
void BindShowAndCloseMessages(wxWindow* child);

}  // namespace platform
