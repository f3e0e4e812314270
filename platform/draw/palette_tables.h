#pragma once
// The fixed colour tables: the twenty static colours of the system palette (ten at each end),
// the default palette made of them, and the halftone palette.
#include <vector>

#include "platform/draw/gdi_records.h"

namespace platform::draw {

// Black, dark red, dark green, dark yellow, dark blue, dark magenta, dark cyan, light grey,
// money green, sky blue; cream, medium grey, grey, red, green, yellow, blue, magenta, cyan, white.
const std::vector<PALETTEENTRY>& StaticColors();

// 256 entries: the first ten static colours, a 6 x 6 x 6 colour cube (red outermost, each
// channel 0, 51, ... 255), twenty greys between the cube's, then the last ten static colours.
const std::vector<PALETTEENTRY>& HalftoneEntries();

int NearestEntry(const std::vector<PALETTEENTRY>& entries, COLORREF color);

}  // namespace platform::draw
