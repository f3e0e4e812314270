/*
 * Turns a bitmap, with or without its file header, into one global memory block laid out as a
 * 40-byte info header, a colour table or masks, then bottom-up pixel rows. ReadDibFile loads the
 * file under a size cap and hands the bytes to ReadDibBytes, which widens either header form into
 * a Header. It checks each size against the input before allocating, then copies the parts across.
 * MeasureDib has the last word on the finished block, and top-down pictures are flipped at the
 * end.
 */
#include "harrowg9/preview/viewers/dib_file.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "harrowg9/preview/bounded_file.h"
#include "harrowg9/preview/viewers/preview_dibs.h"
#include "lanvik32/image/bmp_records.h"
#include "lanvik32/image/packed_dib.h"

namespace harrowg9 {

namespace {

using lanvik32::BI_BITFIELDS;
using lanvik32::BI_RGB;
using lanvik32::BI_RLE4;
using lanvik32::BI_RLE8;

using lanvik32::HeaderHoldsMasks;
using lanvik32::IsInfoHeaderSize;
using lanvik32::kCoreHeaderSize;
using lanvik32::kInfoHeaderSize;
using lanvik32::kV5HeaderSize;

constexpr std::size_t kFileHeaderSize = 14;
// Three 32-bit masks: red, green and blue.
constexpr std::size_t kMaskBytes = 12;
// The largest file that can hold a picture the engine accepts.
constexpr std::uint64_t kMaxFileBytes = lanvik32::kMaxDibImageBytes + kFileHeaderSize + kV5HeaderSize + 256 * 4;

// The top byte is widened before its shift, because a value of 128 or more would otherwise reach
// the sign bit of an int.
std::uint32_t ReadU32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24); }
std::uint16_t ReadU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// What the header says, widened to the info header's fields. Longer info headers are read as the
// info header with the masks that open their tail; their other fields are left behind.
struct Header {
  std::size_t size = 0;  // as stored: 12, or a size IsInfoHeaderSize takes
  // Signed 64-bit fields hold both the core header's unsigned 16-bit sizes and the info header's
  // signed ones, and let a negative height be negated without overflow.
  std::int64_t width = 0;
  std::int64_t height = 0;
  unsigned bitCount = 0;
  std::uint32_t compression = BI_RGB;
  std::uint32_t imageSize = 0;
  std::uint32_t colorsUsed = 0;
};

// Run-length data is accepted only with a positive height, so the row flip in ReadDibBytes never
// meets compressed rows.
bool DepthFitsCompression(const Header& header) {
  switch (header.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  switch (header.compression) {
    case BI_RGB: return true;
    case BI_RLE8: return header.bitCount == 8 && header.height > 0;
    case BI_RLE4: return header.bitCount == 4 && header.height > 0;
    case BI_BITFIELDS: return header.bitCount == 16 || header.bitCount == 32;
    default: return false;
  }
}

}  // namespace

// Returns an unlocked block that the caller owns, or null if the input is refused or allocation
// fails.
platform::HGLOBAL ReadDibBytes(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::uint64_t length = bytes.size();
  std::uint64_t at = 0;
  std::uint64_t pixelOffset = 0;  // from the file header; 0: right after the colour table
  if (length >= kFileHeaderSize && data[0] == 'B' && data[1] == 'M') {
    pixelOffset = ReadU32(data + 10);
    at = kFileHeaderSize;
  }
  if (length < at + 4) return nullptr;
  Header header;
  header.size = ReadU32(data + at);
  if (header.size == kCoreHeaderSize) {
    if (length < at + kCoreHeaderSize) return nullptr;
    header.width = ReadU16(data + at + 4);
    header.height = ReadU16(data + at + 6);
    header.bitCount = ReadU16(data + at + 10);
  } else if (IsInfoHeaderSize(static_cast<platform::DWORD>(header.size))) {
    if (length < at + header.size) return nullptr;
    header.width = static_cast<std::int32_t>(ReadU32(data + at + 4));
    header.height = static_cast<std::int32_t>(ReadU32(data + at + 8));
    header.bitCount = ReadU16(data + at + 14);
    header.compression = ReadU32(data + at + 16);
    header.imageSize = ReadU32(data + at + 20);
    header.colorsUsed = ReadU32(data + at + 32);
  } else {
    return nullptr;
  }
  // INT32_MIN is refused because its positive counterpart does not fit the 32-bit height written
  // back for top-down pictures.
  if (header.width <= 0 || header.height == 0 || header.height == INT32_MIN || !DepthFitsCompression(header))
    return nullptr;
  const std::uint64_t rows = header.height < 0 ? -header.height : header.height;
  if (static_cast<std::uint64_t>(header.width) * rows > lanvik32::kMostPicturePixels) return nullptr;

  // The colour table as stored, and as the picture keeps it.
  const bool core = header.size == kCoreHeaderSize;
  const bool masks = header.compression == BI_BITFIELDS;
  const bool masksInHeader = masks && HeaderHoldsMasks(static_cast<platform::DWORD>(header.size));
  // Masks are accepted inside a longer header or directly after a 40-byte one; any other header
  // size gives them no known place.
  if (masks && !masksInHeader && header.size != kInfoHeaderSize) return nullptr;
  const std::uint64_t fullTable = lanvik32::DibColorsForDepth(header.bitCount);
  // A count of zero means the full table for the depth, and a core header has no count field at
  // all.
  std::uint64_t colors = core || header.colorsUsed == 0 ? fullTable : header.colorsUsed;
  if (masks) colors = 0;
  if (colors > 256 || (fullTable != 0 && colors > fullTable)) return nullptr;
  // Core entries take 3 bytes and kept ones 4, so 16 core colours occupy 48 bytes here and 64 in
  // the block. Masks inside the header add nothing after it.
  const std::uint64_t storedTable = masksInHeader ? 0 : masks ? kMaskBytes : colors * (core ? 3 : 4);
  const std::uint64_t keptTable = masks ? kMaskBytes : colors * 4;
  const std::uint64_t tableAt = at + header.size;
  if (length < tableAt + storedTable) return nullptr;

  // Compressed size cannot be worked out from the dimensions, so the header's own figure is used,
  // and a zero there is refused below.
  const std::uint64_t imageBytes = header.compression == BI_RLE8 || header.compression == BI_RLE4
                                       ? header.imageSize
                                       : lanvik32::DibRowBytes(header.width, header.bitCount) * rows;
  if (imageBytes == 0 || imageBytes > lanvik32::kMaxDibImageBytes) return nullptr;
  // With a file header, a 40-byte info header and 256 colours, the table starts at 54 and the
  // pixels at 54 + 1024 = 1078.
  if (pixelOffset == 0) pixelOffset = tableAt + storedTable;
  // The offset is compared first so that the unsigned subtraction cannot wrap.
  if (pixelOffset > length || length - pixelOffset < imageBytes) return nullptr;

  const std::size_t headerOut = kInfoHeaderSize;
  platform::HGLOBAL block = nullptr;
  auto* out = lanvik32::LockNewBlock(headerOut + keptTable + imageBytes, block);
  if (out == nullptr) return nullptr;
  if (core) {
    lanvik32::BITMAPINFOHEADER info;
    info.biWidth = static_cast<platform::LONG>(header.width);
    info.biHeight = static_cast<platform::LONG>(header.height);
    info.biPlanes = 1;
    info.biBitCount = static_cast<platform::WORD>(header.bitCount);
    std::memcpy(out, &info, sizeof info);
    // Spreads the 3-byte entries to 4-byte spacing: entry 2 moves from byte 6 to byte 8.
    for (std::uint64_t i = 0; i < colors; ++i) std::memcpy(out + headerOut + i * 4, data + tableAt + i * 3, 3);
  } else {
    std::memcpy(out, data + at, kInfoHeaderSize);
    // A longer header's masks open its tail; after an info header the table or masks follow it.
    std::memcpy(out + headerOut, data + at + (masksInHeader ? kInfoHeaderSize : header.size), keptTable);
  }
  auto& info = *reinterpret_cast<lanvik32::BITMAPINFOHEADER*>(out);
  // The copied header may still carry a longer size or a zero colour count, so these fields are
  // rewritten to match the block's real layout.
  info.biSize = kInfoHeaderSize;
  info.biSizeImage = static_cast<platform::DWORD>(imageBytes);
  info.biClrUsed = static_cast<platform::DWORD>(colors);
  std::memcpy(out + headerOut + keptTable, data + pixelOffset, imageBytes);
  const bool topDown = header.height < 0;
  // The height turns positive before measuring, although the rows are still top first until the
  // flip.
  if (topDown) info.biHeight = static_cast<platform::LONG>(rows);
  const bool whole = lanvik32::MeasureDib(out, platform::GlobalSize(block)).has_value();
  platform::GlobalUnlock(block);
  if (!whole) {
    lanvik32::FreeDib(block);
    return nullptr;
  }
  if (!topDown) return block;
  // Rows stored top first: the header now says bottom-up, so the rows go in reverse order.
  const platform::HGLOBAL upright = FlipDibRows(block);
  // The source block is released whether or not the flip succeeded, so a null result leaks
  // nothing.
  lanvik32::FreeDib(block);
  return upright;
}

platform::HGLOBAL ReadDibFile(std::string_view path) {
  std::string bytes;
  if (!ReadBoundedFile(path, kMaxFileBytes, bytes)) return nullptr;
  return ReadDibBytes(bytes);
}

}  // namespace harrowg9
