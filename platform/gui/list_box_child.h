#pragma once
// The wx list box behind platform/kernel/list_box_window.h: a column of lines in a fixed-pitch
// font with both scroll bars, answering the list-box messages. Tabs are laid out at the stops
// LB_SETTABSTOPS gave, in dialog units (a quarter of the average character width).
#include "platform/base/win_types.h"

namespace platform {

// A visible child filling the parent's client area; 0 when the parent is no wx window. Main
// thread only.
HWND MakeListBoxChild(HWND parent, int controlId);

}  // namespace platform
