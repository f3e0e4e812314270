/*
 * Registers a callback that forwards to the virtual WindowProc, and destroys the handle together
 * with the object.
 */
#include "platform/kernel/window_target.h"

#include "platform/kernel/window_handles.h"

namespace platform {

MessageTarget::MessageTarget()
    : hwnd_(CreateMessageTarget([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
        return WindowProc(message, wParam, lParam);
      })) {}

MessageTarget::~MessageTarget() { DestroyMessageTarget(hwnd_); }

}  // namespace platform
