/*
 * Turns a display's geometry and work area into rectangles whose right and bottom edges are
 * exclusive.
 */
#include "hgmsche/core/gui/rect_ex.h"

#include <algorithm>

#include <wx/display.h>

#include "hgmsche/core/gui/prompt_window.h"

namespace hgmsche {

namespace {

// GetFromPoint gives wxNOT_FOUND (-1) if no display holds the point, and display 0 is used then.
wxDisplay PrimaryDisplay() { return wxDisplay(static_cast<unsigned>(std::max(0, wxDisplay::GetFromPoint(wxPoint(0, 0))))); }

}  // namespace

CRectEx CRectEx::FullScreen() {
  const wxRect display = PrimaryDisplay().GetGeometry();
  return CRectEx(0, 0, display.width, display.height);
}

CRectEx CRectEx::TaskBar(int& edge) {
  const wxDisplay display = PrimaryDisplay();
  wxRect taskBar;
  edge = GetTaskBarEdge(display.GetGeometry(), display.GetClientArea(), taskBar);
  CRectEx rect;
  rect.Set(taskBar.x, taskBar.y, taskBar.width, taskBar.height);
  return rect;
}

void CRectEx::MoveTo(int x, int y) { Set(x, y, Width(), Height()); }

void CRectEx::Set(int x, int y, int width, int height) {
  left = x;
  top = y;
  right = x + width;
  bottom = y + height;
}

// Rectangles with a gap between them give a negative size: 0 to 10 clipped to 20 to 30 leaves left
// 20 and right 10.
void CRectEx::IntersectWith(const platform::RECT& other) {
  left = std::max(left, other.left);
  top = std::max(top, other.top);
  right = std::min(right, other.right);
  bottom = std::min(bottom, other.bottom);
}

}  // namespace hgmsche
