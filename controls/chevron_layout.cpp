/*
 * Finds the toolbar buttons that do not fit a band's visible part, and computes a row count and an
 * on-screen position, all as plain arithmetic on its arguments.
 */
#include "controls/chevron_layout.h"

namespace harrowg9 {

using namespace platform;

RECT ChevronVisiblePart(int bandWidth, int bandHeight, int chevronWidth) {
  return RECT{0, 0, bandWidth - chevronWidth, bandHeight};
}

std::vector<int> HiddenButtons(const std::vector<ToolbarButtonPlace>& buttons, const RECT& visible) {
  std::vector<int> hidden;
  for (std::size_t index = 0; index < buttons.size(); ++index) {
    const ToolbarButtonPlace& button = buttons[index];
    if (button.separator) continue;
    const RECT& r = button.rect;
    // A button cut off by even one pixel counts as hidden.
    const bool inside = r.left >= visible.left && r.top >= visible.top && r.right <= visible.right &&
                        r.bottom <= visible.bottom;
    if (!inside) hidden.push_back(static_cast<int>(index));
  }
  return hidden;
}

int ChevronDropRows(int count) {
  // Rounds up to rows of four: 9 gives 3, and 0 still gives 1 below.
  const int rows = (count + 3) / 4;
  return rows >= 2 ? rows : 1;
}

POINT ClampToScreen(POINT at, SIZE size, SIZE screen) {
  // On a screen 800 wide, a 100-wide item at 750 moves to 700.
  if (at.x + size.cx > screen.cx) at.x -= at.x + size.cx - screen.cx;
  if (at.y + size.cy > screen.cy) at.y -= at.y + size.cy - screen.cy;
  return at;
}

}  // namespace harrowg9
