#pragma once
// What a display binding needs of a window's backing surface: keeping it at the client size,
// learning which part to show again, and reading its pixels to show them.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/draw/gdi_records.h"

namespace platform {

// Resizes the window's surface; what it held stays, new parts take the window colour and join
// the update region. FALSE for a dead handle or a negative size.
BOOL SetWindowSurfaceSize(HWND hwnd, int width, int height);

// Called, from the thread that drew, when part of a window's surface should be shown again
// (a context was released or the update region grew). One observer for all windows.
using WindowSurfaceObserver = std::function<void(HWND hwnd, const RECT& area)>;
void SetWindowSurfaceObserver(WindowSurfaceObserver observer);

// The surface's pixels in `area` (cut to the surface): 0x00RRGGBB, rows top first.
struct WindowSurfaceImage {
  RECT area{};
  std::vector<std::uint32_t> pixels;
};
WindowSurfaceImage CopyWindowSurface(HWND hwnd, const RECT& area);

}  // namespace platform
