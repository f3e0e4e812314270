#pragma once
// The palette a picture is shown or reduced with, by kind: its own colour table when it has
// one; otherwise 2 its most used colours, 3 the quantiser's median cut, and by the number of
// colours the fixed palettes (kind 1 the colour cube, kind 0 the halftone palette at 256).
#include <optional>

#include "lanvik32/image/fixed_palettes.h"
#include "lanvik32/image/packed_dib.h"

namespace lanvik32 {

// Empty when the kind and colour count name no palette.
PaletteColors DibPaletteColors(LockedDib& picture, int kind, unsigned colors);

// The palette a reduction to `bitCount` (1, 4 or 8) maps onto: black and white; at 4 bits kind 1
// the cube's sixteen, else the VGA colours; at 8 bits kind 1 the cube, else the halftone palette.
PaletteColors DepthPalette(int bitCount, int kind);

// The settings block's PaletteEntries, at most as many as the depth holds.
PaletteColors SettingsBlockPalette(int bitCount);

// The screen's halftone palette.
PaletteColors HalftonePalette();
// The entries of a palette handle.
PaletteColors PaletteColorsOf(platform::HPALETTE palette);

// The 24-bit pixels of a picture as packed blue-green-red triples, stored rows in order.
std::vector<BYTE> PackedTriples(LockedDib& picture);

}  // namespace lanvik32
