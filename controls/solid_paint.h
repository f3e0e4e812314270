#pragma once
// Filling and framing a rectangle in one colour, with a brush made and freed for the call: the
// office controls change colours with the desktop scheme, so they keep no brushes.
#include "platform/draw/gdi_records.h"

namespace harrowg9 {

void FillInColour(platform::HDC dc, const platform::RECT& area, platform::COLORREF colour);
void FrameInColour(platform::HDC dc, const platform::RECT& area, platform::COLORREF colour);

}  // namespace harrowg9
