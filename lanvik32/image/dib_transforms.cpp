// Quarter turns and flips: each returns a new picture of the same depth and colour table.
#include <cstring>

#include "lanvik32/image/packed_dib.h"
#include "lanvik32/lanvik32.h"

namespace lanvik32 {

// Height and width change places in the new picture, so a 4 by 3 source gives a 3 by 4 target.
// With H = 3, source pixel (0, 0) lands on (2, 0) and (3, 2) on (0, 3). Raw pixel values move
// unconverted, which works because both pictures share depth and colour table.
extern "C" HGLOBAL RotateDIB(HGLOBAL dib) {
  LockedDib source(dib);
  if (!source.HasRows()) return nullptr;
  const DibLayout& layout = source.Layout();
  const HGLOBAL rotated = NewDibLike(source, layout.height, layout.width);
  LockedDib target(rotated);
  if (!target) return nullptr;
  // Picture pixel (x, y) goes to (H - 1 - y, x): a quarter turn clockwise.
  for (LONG y = 0; y < layout.height; ++y) {
    const BYTE* in = source.PictureRow(y);
    for (LONG x = 0; x < layout.width; ++x)
      WriteRawPixel(target.PictureRow(x), layout.height - 1 - y, layout.bitCount, ReadRawPixel(in, x, layout.bitCount));
  }
  return rotated;
}

extern "C" HGLOBAL FlipVDIB(HGLOBAL dib) {
  LockedDib source(dib);
  if (!source.HasRows()) return nullptr;
  const DibLayout& layout = source.Layout();
  const HGLOBAL flipped = CopyDib(dib);
  LockedDib target(flipped);
  if (!target) {
    FreeDib(flipped);
    return nullptr;
  }
  // Rows are read from the source and not from the copy, so none is overwritten before it is used.
  // With three rows, 0 takes 2, 1 keeps 1 and 2 takes 0.
  for (LONG row = 0; row < layout.height; ++row)
    std::memcpy(target.StoredRow(row), source.StoredRow(layout.height - 1 - row), layout.rowBytes);
  return flipped;
}

extern "C" HGLOBAL FlipHDIB(HGLOBAL dib) {
  LockedDib source(dib);
  if (!source.HasRows()) return nullptr;
  const DibLayout& layout = source.Layout();
  const HGLOBAL flipped = NewDibLike(source, layout.width, layout.height);
  LockedDib target(flipped);
  if (!target) return nullptr;
  for (LONG y = 0; y < layout.height; ++y) {
    const BYTE* in = source.PictureRow(y);
    BYTE* out = target.PictureRow(y);
    // Mirroring goes pixel by pixel because at depths below 8 bits several pixels share a byte.
    for (LONG x = 0; x < layout.width; ++x)
      WriteRawPixel(out, layout.width - 1 - x, layout.bitCount, ReadRawPixel(in, x, layout.bitCount));
  }
  return flipped;
}

}  // namespace lanvik32
