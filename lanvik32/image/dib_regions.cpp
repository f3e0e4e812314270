// Cropping, pasting and filling rectangles of pictures. Pasting and filling change the picture
// they are given; cropping makes a new one.
#include <algorithm>
#include <cstring>

#include "lanvik32/image/packed_dib.h"
#include "lanvik32/lanvik32.h"

namespace lanvik32 {

namespace {

// A 16-bit pixel's 5-5-5 form of a COLORREF.
DWORD Rgb555(COLORREF color) {
  return ((GetRValue(color) >> 3) << 10) | ((GetGValue(color) >> 3) << 5) | (GetBValue(color) >> 3);
}

// What a pixel value stands for in a picture of this depth: an index, a 5-5-5 word, or bytes
// blue, green, red.
DWORD StoredValue(COLORREF color, int bitCount) {
  switch (bitCount) {
    case 1: return color != 0 ? 1 : 0;
    case 16: return Rgb555(color);
    case 24: case 32: return (DWORD{GetRValue(color)} << 16) | (DWORD{GetGValue(color)} << 8) | GetBValue(color);
    default: return color;
  }
}

// The part of the rectangle (x, y, width, height) inside a picture, as [x0, x1) x [y0, y1).
struct Span {
  LONG x0, y0, x1, y1;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

Span Clip(long long x, long long y, long long width, long long height, LONG pictureWidth, LONG pictureHeight) {
  const auto clamp = [](long long v, LONG limit) { return static_cast<LONG>(std::clamp<long long>(v, 0, limit)); };
  return Span{clamp(x, pictureWidth), clamp(y, pictureHeight), clamp(x + std::max(0LL, width), pictureWidth),
              clamp(y + std::max(0LL, height), pictureHeight)};
}

}  // namespace

extern "C" HGLOBAL MyCropDIB(HGLOBAL dib, platform::RECT rect) {
  LockedDib source(dib);
  if (!source.HasRows()) return nullptr;
  const DibLayout& layout = source.Layout();
  const long long width = static_cast<long long>(rect.right) - rect.left;
  const long long height = static_cast<long long>(rect.bottom) - rect.top;
  if (rect.left < 0 || rect.top < 0 || width <= 0 || height <= 0) return nullptr;
  if (width >= layout.width || height >= layout.height || rect.right > layout.width || rect.bottom > layout.height)
    return nullptr;
  const HGLOBAL cropped = NewDibLike(source, static_cast<LONG>(width), static_cast<LONG>(height));
  LockedDib target(cropped);
  if (!target) return nullptr;
  const int bits = layout.bitCount;
  for (LONG y = 0; y < height; ++y) {
    const BYTE* in = source.PictureRow(rect.top + y);
    BYTE* out = target.PictureRow(y);
    if (bits >= 8) {
      std::memcpy(out, in + static_cast<std::size_t>(rect.left) * bits / 8, static_cast<std::size_t>(width) * bits / 8);
    } else {
      // Pixel by pixel: a column inside a byte must land at the start of the new row.
      for (LONG x = 0; x < width; ++x) WriteRawPixel(out, x, bits, ReadRawPixel(in, rect.left + x, bits));
    }
  }
  return cropped;
}

extern "C" HGLOBAL PasteDIB(HGLOBAL destination, HGLOBAL source, int x, int y, long transparent) {
  LockedDib target(destination);
  LockedDib from(source);
  if (!target.HasRows() || !from.HasRows() || target.Layout().bitCount != from.Layout().bitCount) return nullptr;
  const int bits = target.Layout().bitCount;
  const Span span = Clip(x, y, from.Layout().width, from.Layout().height, target.Layout().width, target.Layout().height);
  const bool keyed = transparent != -1;
  const DWORD key = StoredValue(static_cast<COLORREF>(transparent), bits);
  const DWORD compared = bits == 32 ? 0x00FFFFFF : 0xFFFFFFFF;  // the fourth byte of a 32-bit pixel is no colour
  for (LONG ty = span.y0; ty < span.y1; ++ty) {
    const BYTE* in = from.PictureRow(ty - y);
    BYTE* out = target.PictureRow(ty);
    for (LONG tx = span.x0; tx < span.x1; ++tx) {
      const DWORD value = ReadRawPixel(in, tx - x, bits);
      if (keyed && (value & compared) == (key & compared)) continue;
      WriteRawPixel(out, tx, bits, value);
    }
  }
  return destination;
}

extern "C" HGLOBAL PatCopyDIB(HGLOBAL dib, int x, int y, int width, int height, DWORD color) {
  LockedDib picture(dib);
  if (!picture.HasRows()) return nullptr;
  const DibLayout& layout = picture.Layout();
  const int bits = layout.bitCount;
  const Span span = Clip(x, y, width, height, layout.width, layout.height);
  const DWORD value = StoredValue(color, bits);
  for (LONG ty = span.y0; ty < span.y1; ++ty) {
    BYTE* row = picture.PictureRow(ty);
    for (LONG tx = span.x0; tx < span.x1; ++tx) {
      // A 32-bit pixel keeps its fourth byte.
      const DWORD keep = bits == 32 ? ReadRawPixel(row, tx, bits) & 0xFF000000 : 0;
      WriteRawPixel(row, tx, bits, value | keep);
    }
  }
  return dib;
}

}  // namespace lanvik32
