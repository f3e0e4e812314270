#pragma once
// Shows a window's backing surface (the drawing layer's window contexts) in the wx window: the
// surface follows the client size, a WM_PAINT handler is asked to paint the update region, and
// wx paint events put the surface on the screen. Main thread only.
#include <wx/window.h>

namespace platform {

void ShowWindowSurface(wxWindow* window);

}  // namespace platform
