/*
 * Draws a check box from solid rectangles in system colours. DrawFrameControl fits a square into
 * the caller's rectangle, Edges draws one or two one-pixel frames, each shrinking the box, and
 * Fill and Tick then paint what is left inside. Nothing is kept between calls.
 */
#include "platform/draw/frame_control.h"

#include <algorithm>

#include "platform/draw/drawing.h"
#include "platform/draw/system_colors.h"

namespace platform {

namespace {

void Fill(HDC hdc, LONG left, LONG top, LONG right, LONG bottom, int colorSlot) {
  const RECT r{left, top, right, bottom};
  FillRect(hdc, &r, GetSysColorBrush(colorSlot));
}

// Top and left edges in one colour, bottom and right in the other.
void Edges(HDC hdc, const RECT& r, int topLeft, int bottomRight) {
  Fill(hdc, r.left, r.top, r.right - 1, r.top + 1, topLeft);
  Fill(hdc, r.left, r.top, r.left + 1, r.bottom - 1, topLeft);
  Fill(hdc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
  Fill(hdc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
}

// The classic tick: seven columns three pixels high, down two steps then up four.
void Tick(HDC hdc, const RECT& inside, int colorSlot) {
  static constexpr int kDrop[] = {2, 3, 4, 3, 2, 1, 0};
  const LONG x0 = inside.left + (inside.right - inside.left - 7) / 2;
  const LONG y0 = inside.top + (inside.bottom - inside.top - 7) / 2;
  for (int column = 0; column < 7; ++column) {
    Fill(hdc, x0 + column, y0 + kDrop[column], x0 + column + 1, y0 + kDrop[column] + 3, colorSlot);
  }
}

}  // namespace

BOOL DrawFrameControl(HDC hdc, RECT* rect, UINT type, UINT state) {
  // The low five bits select the kind of button; only zero, the check box, passes.
  if (!rect || type != DFC_BUTTON || (state & 0x1F) != DFCS_BUTTONCHECK) return FALSE;
  const LONG side = std::min(rect->right - rect->left, rect->bottom - rect->top);
  if (side <= 0) return FALSE;
  const LONG left = rect->left + (rect->right - rect->left - side) / 2;
  const LONG top = rect->top + (rect->bottom - rect->top - side) / 2;
  RECT box{left, top, left + side, top + side};
  if (state & DFCS_MONO) {
    Edges(hdc, box, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    box = RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  } else if (state & DFCS_FLAT) {
    Edges(hdc, box, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    box = RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  } else {
    Edges(hdc, box, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    box = RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    Edges(hdc, box, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    box = RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  }
  // A side of 1 or 2 is used up by a single frame, which still counts as drawn.
  if (box.right <= box.left || box.bottom <= box.top) return TRUE;
  Fill(hdc, box.left, box.top, box.right, box.bottom, (state & (DFCS_PUSHED | DFCS_INACTIVE)) ? COLOR_BTNFACE : COLOR_WINDOW);
  if (state & DFCS_CHECKED) Tick(hdc, box, (state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
  return TRUE;
}

}  // namespace platform
