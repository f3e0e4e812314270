/*
 * Builds a bitmap from a DIB header and its pixels. The header is checked first, palette indices
 * are turned into colours next, and then the pixels are copied, or decoded if they are run-length
 * codes. A last pass over indexed pictures only looks for indices outside the table. The packed
 * form just finds where the pixels start and hands over to the same path.
 */
#include "platform/draw/dib_pixels.h"

#include <cstring>

#include "platform/draw/rle_codec.h"

namespace platform::draw {

DecodedDib DecodeDib(const BITMAPINFO* info, const void* bits, UINT usage, const DeviceContext* dc) {
  DecodedDib result;
  std::vector<WORD> indices;
  std::optional<DibFormat> format = ReadDibFormat(info, usage, &indices);
  if (!format || bits == nullptr) return result;
  // Has to happen before NewDib, which receives the format with its colours. An index without a
  // palette entry, or with no palette at all, becomes black.
  if (usage == DIB_PAL_COLORS) {
    const auto* palette = dc ? dynamic_cast<const PaletteObject*>(dc->state.palette.object.get()) : nullptr;
    for (std::size_t i = 0; i < indices.size(); ++i) {
      PALETTEENTRY e{};
      if (palette && indices[i] < palette->entries.size()) e = palette->entries[indices[i]];
      format->colors[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    }
  }
  const DWORD compression = info->bmiHeader.biCompression;
  DibFormat stored = *format;
  result.bitmap = PixelBitmap::NewDib(stored);
  if (!result.bitmap) return result;
  if (compression == BI_RLE4 || compression == BI_RLE8) {
    result.damaged = !DecodeRle(compression, static_cast<const BYTE*>(bits), info->bmiHeader.biSizeImage, stored,
                                result.bitmap->Bits(), &result.written);
  } else {
    std::memcpy(result.bitmap->Bits(), bits, stored.ImageBytes());
  }
  if (stored.bitCount <= 8) {
    // Indices past the table read as black; say so.
    std::vector<std::uint32_t> row(stored.width);
    // The decoded pixels are thrown away; only DecodeRow's result counts. The pass ends at the
    // first bad row.
    for (int y = 0; y < stored.height && !result.damaged; ++y) {
      if (!DecodeRow(stored, result.bitmap->Bits() + stored.Stride() * y, 0, stored.width, row.data())) {
        result.damaged = true;
      }
    }
  }
  return result;
}

DecodedDib DecodePackedDib(const void* packed, UINT usage, const DeviceContext* dc) {
  if (!packed) return {};
  const auto* info = static_cast<const BITMAPINFO*>(packed);
  std::size_t tableBytes = DibHeaderAndTableBytes(info->bmiHeader) - info->bmiHeader.biSize;
  // Palette tables hold 2-byte indices instead of 4-byte colours. A full 8-bit table shrinks from
  // 1024 to 512 bytes, so behind a 40-byte header the pixels start at 552.
  if (usage == DIB_PAL_COLORS && info->bmiHeader.biBitCount <= 8) tableBytes /= 2;
  const BYTE* bits = static_cast<const BYTE*>(packed) + info->bmiHeader.biSize + tableBytes;
  return DecodeDib(info, bits, usage, dc);
}

}  // namespace platform::draw
