#pragma once
// The wx rich text child behind platform/kernel/rich_edit_window.h: a read-only multi-line text
// control that answers the rich text messages. A right click goes to the parent as
// WM_RBUTTONDOWN and leaves the caret and selection where they are.
#include "platform/base/win_types.h"

namespace platform {

// A hidden child filling the parent's client area; 0 when the parent is no wx window. Main
// thread only.
HWND MakeRichTextChild(HWND parent, int controlId);

}  // namespace platform
