#pragma once
// The system colour slots. With a display the binding fills them from the desktop's theme;
// without one they hold a fixed classic table.
#include <array>

#include "platform/draw/gdi_records.h"

namespace platform {

enum : int {
  COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
  COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27, COLOR_GRADIENTINACTIVECAPTION = 28,
  COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30,
  COLOR_3DFACE = COLOR_BTNFACE, COLOR_3DSHADOW = COLOR_BTNSHADOW, COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT,
  COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT
};
constexpr int kSystemColorCount = 31;

// 0 for a slot that does not exist.
COLORREF GetSysColor(int index);
// A stock brush of the slot's colour (not to be deleted); null for a slot that does not exist.
HBRUSH GetSysColorBrush(int index);
// Replaces every slot (the display binding calls it with the theme's colours).
void SetSystemColorTable(const std::array<COLORREF, kSystemColorCount>& colors);

}  // namespace platform
