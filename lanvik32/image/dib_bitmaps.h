#pragma once
// Pictures to device bitmaps and back, and conversions the drawing layer does for the engine.
#include "lanvik32/image/packed_dib.h"
#include "platform/draw/gdi_types.h"

namespace lanvik32 {

// A picture of the bitmap's size and depth (planes x bits rounded up to 1, 4, 8, 16, 24 or 32).
HGLOBAL DibFromBitmap(platform::HBITMAP bitmap, platform::HPALETTE palette);
// A picture in the asked format (bit count 0: the bitmap's own); an indexed one takes the
// palette's colours (null: the default palette) as its table.
HGLOBAL DibFromBitmapAs(platform::HBITMAP bitmap, DWORD compression, WORD bitCount, platform::HPALETTE palette);
// A device bitmap showing the picture.
platform::HBITMAP BitmapFromDib(HGLOBAL dib, platform::HPALETTE palette);
// Target bit count 0 keeps the depth (with RLE4 for 4 bits, RLE8 for 8 bits, or none); 1 takes
// no compression; 4 none or RLE4; 8 none or RLE8; 16 and 32 none or bit fields; 24 none. Indexed
// targets take the nearest colours of the palette of the kind. Made a row at a time: besides the
// source only the new picture is held.
HGLOBAL ConvertDibThroughGdi(HGLOBAL dib, WORD bitCount, DWORD compression, int paletteKind);

}  // namespace lanvik32
