#pragma once
// Lines, shapes and filled rectangles in logical units with the selected pen and brush, the
// raster operation and the fill mode. A shape's box holds its left and top edge; the pen
// draws one-pixel lines up to, not including, their last point; arcs run counter-clockwise
// from the radial through the start point to the radial through the end point.
#include "platform/draw/gdi_records.h"

namespace platform {

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL Polygon(HDC hdc, const POINT* points, int count);
BOOL PolyPolygon(HDC hdc, const POINT* points, const int* counts, int polygons);
// 3n + 1 points: a start point, then two control points and an end point per curve.
BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int startX, int startY, int endX, int endY);
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int startX, int startY, int endX, int endY);
BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int startX, int startY, int endX, int endY);

// Fills with a brush (or a system colour index + 1 in place of one), ignoring the raster
// operation; FrameRect draws a one-unit border with it.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rect);
// A rectangle combined with the selected brush: PATCOPY, PATINVERT, DSTINVERT, BLACKNESS,
// WHITENESS, PATAND and any other operation that uses no source.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);

}  // namespace platform
