#pragma once
// A cubic Bezier curve drawn as the control polygons of its eight halves.
#include "platform/draw/gdi_types.h"

namespace lanvik32 {

// Draws the curve through (x1, y1) .. (x4, y4) with the selected pen; while the settings block's
// WPGObjectFilled is set, the control points are added to its point buffer (WPGPointBuffer,
// WPGPointCount, WPGPointCapacity) instead.
void FlattenBezier(platform::HDC dc, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                   double y4);

}  // namespace lanvik32
