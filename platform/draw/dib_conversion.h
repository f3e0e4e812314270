#pragma once
// A device-independent picture re-encoded in another layout without a bitmap between: what
// GetDIBits gives of a colour bitmap that SetDIBits filled from the picture.
#include "platform/draw/gdi_records.h"

namespace platform {

// The pixels of `source` (1-32 bits; BI_RGB, BI_BITFIELDS, BI_RLE4, BI_RLE8) written to
// `targetBits` in the layout `target` gives: its width and row count must be the source's; its
// depth, compression (BI_RLE4/BI_RLE8 bottom-up only) and the table or masks behind its header
// are the caller's. Indexed targets take each pixel's nearest table colour; pixels that a
// run-length source never sets read black. The work goes a row at a time, so nothing beside the
// two pictures holds more than a row. For run-length targets biSizeImage gives the room at
// `targetBits` and comes back as the bytes written (plain targets: their image size). Returns
// the rows; 0 for an impossible header or run-length codes that do not fit the room.
int ConvertDIBits(const BITMAPINFO* source, const void* sourceBits, BITMAPINFO* target, void* targetBits);

}  // namespace platform
