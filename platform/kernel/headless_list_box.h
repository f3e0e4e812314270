#pragma once
// A list box without a display: it keeps the lines, the horizontal extent and the redraw state
// and answers the list-box messages (list_box_window.h) the way the wx child does, so the
// listings run in headless processes and tests.
#include "platform/base/win_types.h"

namespace platform {

// A new target owned by the calling thread.
HWND CreateHeadlessListBox();

}  // namespace platform
