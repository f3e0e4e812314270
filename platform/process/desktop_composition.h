#pragma once
// Whether the desktop composes the windows (draws them through a compositor), asked of the
// display the program would open: on X11 a compositing manager owns the screen's
// "_NET_WM_CM_S<screen>" selection; a Wayland display always composes. Xlib is loaded for the
// question only, so a process without a display never loads it.
#include "platform/base/win_types.h"

namespace platform {

// TRUE with *enabled set when the display could be asked; FALSE when there is no display, it
// cannot be opened or Xlib is not there.
BOOL DwmIsCompositionEnabled(BOOL* enabled);

}  // namespace platform
