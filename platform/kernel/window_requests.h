#pragma once
// What a caller asks of a window through its handle, as messages to its target: its title
// (WM_SETTEXT, WM_GETTEXT), painting now (WM_PAINT, to the window's paint handler) and coming to
// the front (WM_ACTIVATE with WA_ACTIVE). The wx binding answers the title and front requests for
// wx windows; a headless target answers what it handles and 0 otherwise.
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

namespace platform {

BOOL SetWindowText(HWND hwnd, std::string_view text);
// Empty for a dead handle or a target without text.
std::string GetWindowText(HWND hwnd);
// Draws what the window has to draw before the caller goes on with long work.
BOOL UpdateWindow(HWND hwnd);
BOOL SetForegroundWindow(HWND hwnd);

}  // namespace platform
