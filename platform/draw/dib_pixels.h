#pragma once
// Packed device-independent pictures read into bitmaps, for the calls that take a header and
// pixel pointer (SetDIBits, StretchDIBits, CreateDIBitmap, pattern brushes).
#include <memory>
#include <vector>

#include "platform/draw/device_context_internal.h"
#include "platform/draw/pixel_bitmap.h"

namespace platform::draw {

struct DecodedDib {
  std::shared_ptr<PixelBitmap> bitmap;  // uncompressed, in the picture's row order
  std::vector<std::uint8_t> written;    // RLE only: 1 for each pixel the data set
  bool damaged = false;                 // indices past the table or runs past the picture
};

// Null bitmap when the header is impossible. `dc` resolves DIB_PAL_COLORS (may be null).
DecodedDib DecodeDib(const BITMAPINFO* info, const void* bits, UINT usage, const DeviceContext* dc);

// The packed picture that follows a header in one block: header, table, then pixels.
DecodedDib DecodePackedDib(const void* packed, UINT usage, const DeviceContext* dc);

}  // namespace platform::draw
