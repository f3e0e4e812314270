#pragma once
// The area of a preview window a picture or a status line is drawn into.
#include <functional>

#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"

namespace lanvik32 {

// The window's client size into the settings block's PreviewArea fields (left and top 0).
void ComputePreviewArea(platform::HWND window);
// The screen's size into the PreviewArea fields (left and top 0): where recordings are drawn.
void UseScreenAsPreviewArea();
// Runs `draw` on the window's context clipped to the preview area's size; its result, 0 when the
// window has no context.
int DrawInPreviewArea(platform::HWND window, const std::function<int(platform::HDC)>& draw);

// Paints the preview area white and writes the text of the id (at most 199 characters) on one
// line at its bottom left. Nothing for a null window.
void ShowViewerStatus(platform::HWND window, platform::UINT id);

}  // namespace lanvik32
