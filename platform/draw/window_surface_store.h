#pragma once
// The backing surfaces of windows, kept per handle while the window lives; shared by the window
// contexts and the display binding's calls. Callers hold the drawing lock.
#include <memory>

#include "platform/draw/device_context_internal.h"
#include "platform/draw/pixel_bitmap.h"

namespace platform::draw {

struct WindowSurface {
  std::shared_ptr<PixelBitmap> pixels;
  RegionPtr update;     // device pixels still to be painted
  bool erase = false;   // an invalidation asked for the update region to be erased
};

// The window's surface, made (empty, at size 0 x 0) on first use; null for a dead handle.
WindowSurface* SurfaceOf(HWND hwnd);
// Adds a device rectangle, cut to the surface, to the update region.
void AddToUpdate(WindowSurface& surface, const RECT& rect, bool erase);

// Tells the observer, outside the drawing lock, that part of a window should be shown again.
void NotifyShow(HWND hwnd, const RECT& area);

}  // namespace platform::draw
