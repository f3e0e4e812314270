/*
 * Paints with a solid brush created for each call and deleted right after it, so nothing is cached
 * and no brush outlives its use.
 */
#include "controls/solid_paint.h"

#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"

namespace harrowg9 {

using namespace platform;

void FillInColour(HDC dc, const RECT& area, COLORREF colour) {
  const HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

void FrameInColour(HDC dc, const RECT& area, COLORREF colour) {
  const HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &area, brush);
  DeleteObject(brush);
}

}  // namespace harrowg9
