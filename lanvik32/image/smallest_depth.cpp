/*
 * Scans a picture's pixels to find whether 1, 4 or 8 bits would do. Pictures of 4 and 8 bits are
 * judged by the different indices in use, not by the colours in the table; those of 24 and 32 bits
 * by counting new colours.
 */
#include "lanvik32/image/smallest_depth.h"

#include <bitset>

namespace lanvik32 {

int SmallestSufficientDepth(HGLOBAL dib) {
  LockedDib picture(dib);
  if (!picture.HasRows()) return 0;
  const DibLayout& layout = picture.Layout();
  const int bits = layout.bitCount;
  if (bits == 4 || bits == 8) {
    std::bitset<256> seen;
    for (LONG row = 0; row < layout.height; ++row) {
      const BYTE* line = picture.StoredRow(row);
      for (LONG x = 0; x < layout.width; ++x) seen.set(ReadRawPixel(line, x, bits));
      // Checked after each row: past 2 indices at 4 bits, or 16 at 8 bits, no smaller depth is
      // left.
      if (seen.count() > (bits == 4 ? 2u : 16u)) return 0;
    }
    if (seen.count() <= 2) return 1;
    return 4;
  }
  if (bits != 24 && bits != 32) return 0;
  // A pixel is a new colour unless each of its components was seen in an earlier pixel.
  std::bitset<256> seen[3];
  int colors = 0;
  const std::size_t step = static_cast<std::size_t>(bits / 8);
  for (LONG row = 0; row < layout.height; ++row) {
    const BYTE* pixel = picture.StoredRow(row);
    for (LONG x = 0; x < layout.width; ++x, pixel += step) {
      const bool known = seen[0][pixel[0]] && seen[1][pixel[1]] && seen[2][pixel[2]];
      // A 32-bit pixel's fourth byte is not looked at.
      for (int c = 0; c < 3; ++c) seen[c].set(pixel[c]);
      if (!known && ++colors > 256) return 0;
    }
  }
  if (colors <= 2) return 1;
  if (colors <= 16) return 4;
  return 8;
}

}  // namespace lanvik32
