#pragma once
// Which buttons of a toolbar band its chevron offers, and where the drop-down with their copies
// goes: the buttons not wholly visible in the band less its chevron, in rows of four at most,
// kept on the screen.
#include <vector>

#include "platform/draw/gdi_records.h"

namespace harrowg9 {

struct ToolbarButtonPlace {
  int command = 0;
  bool separator = false;
  platform::RECT rect{};  // in the toolbar's client coordinates
};

// The part of a band the buttons show in: the band less the chevron at its right end.
platform::RECT ChevronVisiblePart(int bandWidth, int bandHeight, int chevronWidth);

// Indexes of the buttons, separators left out, whose rectangle is not wholly inside `visible`.
std::vector<int> HiddenButtons(const std::vector<ToolbarButtonPlace>& buttons, const platform::RECT& visible);

// Rows of the drop-down's toolbar: (count + 3) / 4 when that is 2 or more, else 1.
int ChevronDropRows(int count);

// Where a drop-down of `size` opened at `at` lies once shifted left and up by what would leave a
// screen of `screen`.
platform::POINT ClampToScreen(platform::POINT at, platform::SIZE size, platform::SIZE screen);

}  // namespace harrowg9
