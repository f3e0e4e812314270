#pragma once
// The palette the main program shows pictures with: boxes of a 32 x 32 x 32 colour histogram
// split where the two parts' means lie furthest apart, one colour per box, and the inverse
// table that gives every 5-5-5 colour its box's palette index.
#include <vector>

#include "lanvik32/image/fixed_palettes.h"
#include "lanvik32/image/packed_dib.h"

namespace lanvik32 {

constexpr std::size_t kInverseTableSize = 32 * 32 * 32;

struct MedianCutResult {
  PaletteColors colors;
  std::vector<BYTE> inverse;  // red x 1024 + green x 32 + blue, 5 bits each
};

// With 256 colours asked, reserve kind 1 puts black and white first, 2 the twenty static
// colours, 3 the 216 cube colours; the boxes make up the rest. Empty for a picture without
// addressable rows.
MedianCutResult MedianCutPalette(LockedDib& picture, unsigned colors, int reserveKind);

// An 8-bit picture whose table is the palette and whose pixels are the inverse table's entries
// for the source colours; `pixels` stands in for the picture's own when given.
HGLOBAL ReduceThroughInverseTable(LockedDib& picture, const BYTE* pixels, const PaletteColors& palette,
                                  const BYTE* inverse);

// The median-cut palette of 256 colours cut down to the `colors` most used entries, most used
// first.
PaletteColors PaletteWithBudget(LockedDib& picture, unsigned colors);

}  // namespace lanvik32
