#pragma once
// The popularity palette of a true-colour or bit-field picture: the most frequent cells of a
// 5-6-5 colour histogram.
#include "lanvik32/image/fixed_palettes.h"
#include "lanvik32/image/packed_dib.h"

namespace lanvik32 {

struct ColorMapResult {
  bool made = false;                // false: the picture cannot give one
  bool masksNotContiguous = false;  // a bit-field mask was no single run of bits
  PaletteColors colors;
};

// For 16-, 24- and 32-bit pictures with a 40- or 108-byte header.
ColorMapResult PopularityColors(const BYTE* dib, const DibLayout& layout, unsigned colors);

}  // namespace lanvik32
