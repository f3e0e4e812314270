#pragma once
// Converting pictures between bit depths: expanding indexed pictures to true colour, reducing
// to a palette by nearest colours, or with error diffusion.
#include "lanvik32/image/fixed_palettes.h"
#include "lanvik32/image/packed_dib.h"

namespace lanvik32 {

// A 24-bit copy of a 1-, 4- or 8-bit picture; null for other depths.
HGLOBAL ExpandDibToTrueColor(HGLOBAL dib);
// A 24-bit picture reduced to `bitCount` by palette kind (see DIBFromDIB).
HGLOBAL ReduceTrueColorDib(HGLOBAL dib, int bitCount, int kind, int option);
// An indexed picture mapped onto another depth's palette.
HGLOBAL ReduceIndexedDib(HGLOBAL dib, int bitCount, int kind, int option);
// A 24-bit copy diffused against the palette from the top row down: each pixel takes its nearest
// palette colour and passes its error on (7/16 ahead, 1/16 below-ahead, 5/16 below, 3/16
// below-behind); the bottom row only receives.
HGLOBAL DitherDibCopy(HGLOBAL dib, const PaletteColors& palette);
// A picture of `bitCount` bits whose table is the palette and whose pixels are the nearest
// palette entries of a 24-bit picture's.
HGLOBAL MapDibToPalette(HGLOBAL dib, const PaletteColors& palette, int bitCount);

}  // namespace lanvik32
