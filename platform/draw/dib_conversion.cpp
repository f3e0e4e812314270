/*
 * Re-encodes a picture from one DIB layout to another, a row at a time. Both headers are first
 * turned into formats that must agree on size. Each row is then decoded to 0x00RRGGBB pixels and
 * encoded for the target, and is either copied to its stored place or packed as run-length codes
 * behind those of the row before. The same row buffers serve the whole loop, which runs from the
 * bottom of the picture up.
 */
#include "platform/draw/dib_conversion.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/draw/dib_format.h"
#include "platform/draw/rle_codec.h"

namespace platform {

int ConvertDIBits(const BITMAPINFO* source, const void* sourceBits, BITMAPINFO* target, void* targetBits) {
  if (source == nullptr || sourceBits == nullptr || target == nullptr || targetBits == nullptr) return 0;
  const std::optional<draw::DibFormat> from = draw::ReadDibFormat(source);
  BITMAPINFOHEADER& header = target->bmiHeader;
  const DWORD compression = header.biCompression;
  const bool packedTarget = compression == BI_RLE4 || compression == BI_RLE8;
  // The target's rows are made uncompressed first; run-length codes follow row by row.
  std::vector<BYTE> plainInfo(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  BITMAPINFOHEADER plainHeader = header;
  if (packedTarget) plainHeader.biCompression = BI_RGB;
  // A 4-bit target with biClrUsed 0 copies 16 entries, 64 bytes. The cap is the room plainInfo has
  // behind its header.
  const std::size_t tableBytes =
      std::min(draw::DibHeaderAndTableBytes(plainHeader) - plainHeader.biSize, 256 * sizeof(RGBQUAD));
  std::memcpy(plainInfo.data(), &plainHeader, sizeof plainHeader);
  std::memcpy(plainInfo.data() + sizeof plainHeader, target->bmiColors, tableBytes);
  const std::optional<draw::DibFormat> to = draw::ReadDibFormat(reinterpret_cast<const BITMAPINFO*>(plainInfo.data()));
  // Heights are compared without their sign, so a top-down source can fill a bottom-up target.
  if (!from || !to || to->width != from->width || to->height != from->height) return 0;
  if (packedTarget && (to->topDown || (compression == BI_RLE4) != (to->bitCount == 4))) return 0;

  const DWORD sourceCompression = source->bmiHeader.biCompression;
  const bool packedSource = sourceCompression == BI_RLE4 || sourceCompression == BI_RLE8;
  const int width = from->width;
  std::optional<draw::RleRowDecoder> runs;
  if (packedSource)
    runs.emplace(sourceCompression, static_cast<const BYTE*>(sourceBits), source->bmiHeader.biSizeImage, *from);
  std::vector<BYTE> sourceRow(packedSource ? from->Stride() : 0);
  std::vector<std::uint8_t> written(packedSource ? width : 0);
  std::vector<std::uint32_t> pixels(width);
  std::vector<BYTE> targetRow(to->Stride());
  std::vector<BYTE> codes;
  auto* out = static_cast<BYTE*>(targetBits);
  std::size_t used = 0;
  // Bottom row first: the order of run-length data on either side.
  for (int y = from->height - 1; y >= 0; --y) {
    if (packedSource) {
      std::fill(sourceRow.begin(), sourceRow.end(), BYTE{0});
      runs->NextRow(sourceRow.data(), written.data());
      draw::DecodeRow(*from, sourceRow.data(), 0, width, pixels.data());
      // What the data never sets shows the black of a new bitmap.
      for (int x = 0; x < width; ++x)
        if (!written[x]) pixels[x] = 0;
    } else {
      // With 3 rows, y = 2 is stored row 0 of a bottom-up source and stored row 2 of a top-down
      // one.
      draw::DecodeRow(*from, static_cast<const BYTE*>(sourceBits) + from->Stride() * from->StoredRow(y), 0, width,
                      pixels.data());
    }
    // Padding stays zero, so equal pictures give equal bytes.
    std::fill(targetRow.begin(), targetRow.end(), BYTE{0});
    draw::EncodeRow(*to, pixels.data(), 0, width, targetRow.data());
    if (!packedTarget) {
      std::memcpy(out + to->Stride() * to->StoredRow(y), targetRow.data(), targetRow.size());
      continue;
    }
    codes.clear();
    draw::EncodeRleRow(compression, *to, targetRow.data(), y == 0, codes);
    // Checked before the copy, so `used` never passes biSizeImage and the subtraction cannot wrap.
    // With 100 bytes of room and 90 used, 12 more bytes of codes end the call with 0; rows copied
    // earlier stay in targetBits.
    if (codes.size() > header.biSizeImage - used) return 0;
    std::memcpy(out + used, codes.data(), codes.size());
    used += codes.size();
  }
  // Set only after the last row, because until then the loop reads this field as the room
  // available.
  header.biSizeImage = static_cast<DWORD>(packedTarget ? used : to->ImageBytes());
  return to->height;
}

}  // namespace platform
