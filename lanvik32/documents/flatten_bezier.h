#pragma once
// Cubic curves drawn the way the vector previewers draw them: split at the midpoint three times
// (eight pieces), each piece drawn as its control polygon with the selected pen.
#include <array>
#include <vector>

#include "platform/draw/gdi_records.h"

namespace lanvik32 {

struct BezierPoint {
  double x = 0;
  double y = 0;
};
// Start point, first control, second control, end point, in logical units.
using BezierCurve = std::array<BezierPoint, 4>;

// Draws the eight control polygons (MoveToEx, then three LineTo; coordinates truncated, and held
// within a coordinate's range). With `collected`, nothing is drawn: the four corners of every
// piece are appended to it instead, for a caller that fills the outline afterwards.
void FlattenBezier(platform::HDC hdc, const BezierCurve& curve, std::vector<platform::POINT>* collected = nullptr);

}  // namespace lanvik32
