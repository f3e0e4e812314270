#pragma once
// Run-length coding of 4- and 8-bit pictures (BI_RLE4, BI_RLE8) in both directions. The decoder
// never writes outside the picture: runs past a row's end or past the top row are cut off and
// reported.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/draw/dib_format.h"

namespace platform::draw {

// Decodes `data` into the format's uncompressed stored rows (`rows` holds ImageBytes(), bottom
// row first). `written`, when given, gets one byte per pixel (stored order) set to 1 for every
// pixel the data set; pixels skipped by a delta keep what `rows` held. False when the data ran
// past the picture or ended without its end-of-picture mark.
bool DecodeRle(DWORD compression, const BYTE* data, std::size_t size, const DibFormat& format, BYTE* rows,
               std::vector<std::uint8_t>* written = nullptr);

// Encodes uncompressed stored rows (bottom row first) as BI_RLE8 or BI_RLE4 data.
std::vector<BYTE> EncodeRle(DWORD compression, const DibFormat& format, const BYTE* rows);

}  // namespace platform::draw
