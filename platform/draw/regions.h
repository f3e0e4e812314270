#pragma once
// Regions (sets of pixels) and the clip region of a device context. Region coordinates are
// device pixels; a rectangle region holds its left and top edge but not its right and bottom.
#include "platform/draw/gdi_records.h"

namespace platform {

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// Combines two regions into `destination` (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY);
// returns the kind of the result (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL EqualRgn(HRGN a, HRGN b);
int GetRgnBox(HRGN region, RECT* box);

// A copy of the region becomes the clip region; null removes the clip.
int SelectClipRgn(HDC hdc, HRGN region);
int ExtSelectClipRgn(HDC hdc, HRGN region, int mode);
// Logical rectangles cut into the clip region.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
// The logical box around the clip region (the device when there is none).
int GetClipBox(HDC hdc, RECT* box);
// 1 and a copy in `region` when a clip region is set, 0 when there is none, -1 on error.
int GetClipRgn(HDC hdc, HRGN region);

// Paints a region with the selected brush (raster operation of the context) or a given one.
BOOL PaintRgn(HDC hdc, HRGN region);
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);

}  // namespace platform
