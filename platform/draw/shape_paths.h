#pragma once
// Paths of the shapes in device pixels, and their conversion to pixel regions and to the
// one-pixel polylines of cosmetic pens. "Index space" puts whole numbers on pixel centres,
// as outlines are traced; fills add half a pixel to sit on pixel edges.
#include <vector>

#include "platform/draw/cairo_library.h"
#include "platform/draw/render_target.h"

namespace platform::draw {

enum class ArcKind { Arc, Pie, Chord };

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
// The part of the ellipse inside the box from the radial through the start point
// counter-clockwise (as seen on the device) to the radial through the end point.
void ArcPath(cairo_t* cr, double left, double top, double right, double bottom, double startX, double startY,
             double endX, double endY, ArcKind kind);
void RoundRectPath(cairo_t* cr, double left, double top, double right, double bottom, double width, double height);

// The pixels whose centres lie inside the path.
cairo_region_t* RegionFromPath(const PathFunction& path, int fillRule);
// The path flattened to polylines of whole pixels; closed sub-paths end at their start.
std::vector<std::vector<POINT>> FlattenToPixels(const PathFunction& path);
// The path moved by (dx, dy).
PathFunction Shifted(const PathFunction& path, double dx, double dy);

}  // namespace platform::draw
