#pragma once
// The packed DIB, the picture every decoder returns and every transform takes: header, colour
// table (or the three bit-field masks) and pixel rows, bottom row first, each padded to 4
// bytes, in one moveable block. A function that makes a picture returns a new block and leaves
// the one it was given alone; the caller frees what it receives.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "lanvik32/image/dib_records.h"
#include "platform/base/global_memory.h"

namespace lanvik32 {

using platform::HGLOBAL;

// Pictures whose pixels would not fit the header's 32-bit size fields are refused.
constexpr std::uint64_t kMaxDibImageBytes = 0x7FFFFFFF;
// Every reader refuses a picture of more pixels, from its header, before it allocates anything:
// at four bytes a pixel one copy stays within 256 MB, so a preview and its conversions fit in
// memory.
constexpr std::uint64_t kMostPicturePixels = std::uint64_t{64} << 20;

// Bytes of one padded row.
constexpr std::uint64_t DibRowBytes(std::uint64_t width, unsigned bitCount) { return (width * bitCount + 31) / 32 * 4; }

// The colours a table holds in full at this depth (2, 16, 256); 0 above 8 bits.
DWORD DibColorsForDepth(unsigned bitCount);

// Header arithmetic on a locked picture with a 40-byte, 108-byte or 12-byte (core) header.
DWORD DibNumColors(const void* dib);
DWORD DibColorTableSize(const void* dib);
// As DibColorTableSize, with 3-byte entries for a core header and the masks added to a table.
DWORD DibColorTableBytes(const void* dib);
BYTE* FindDibBits(void* dib);
const BYTE* FindDibBits(const void* dib);
LONG DibWidth(const void* dib);
LONG DibHeight(const void* dib);
WORD DibBitCount(const void* dib);

// Where a picture's parts lie, checked against the block that holds it: header, table and every
// row (or, compressed, the image size the header gives) inside the block.
struct DibLayout {
  LONG width = 0;
  LONG height = 0;  // rows, positive
  bool topDown = false;
  WORD bitCount = 0;
  DWORD compression = BI_RGB;
  DWORD headerSize = 0;
  DWORD colors = 0;  // colour-table entries
  std::size_t bitsOffset = 0;
  std::size_t rowBytes = 0;
  std::size_t imageBytes = 0;
};
std::optional<DibLayout> MeasureDib(const void* dib, std::size_t blockSize);

// The layout of a picture the caller locked: the pointer must be the start of a moveable block.
std::optional<DibLayout> MeasureLockedDib(const void* dib);

// A picture block locked for a scope, with its layout; empty when the handle is unknown or the
// block does not hold a whole picture.
class LockedDib {
 public:
  explicit LockedDib(HGLOBAL handle);
  ~LockedDib();
  LockedDib(const LockedDib&) = delete;
  LockedDib& operator=(const LockedDib&) = delete;

  explicit operator bool() const { return layout_.has_value(); }
  const DibLayout& Layout() const { return *layout_; }
  BYTE* Data() { return data_; }
  std::size_t Size() const { return size_; }
  BITMAPINFOHEADER& Header() { return *reinterpret_cast<BITMAPINFOHEADER*>(data_); }
  RGBQUAD* Colors() { return reinterpret_cast<RGBQUAD*>(data_ + layout_->headerSize); }
  BYTE* Bits() { return data_ + layout_->bitsOffset; }
  // A stored row, counted from the first one in memory.
  BYTE* StoredRow(LONG row) { return Bits() + static_cast<std::size_t>(row) * layout_->rowBytes; }
  // The stored row that shows picture row y (0 = top).
  BYTE* PictureRow(LONG y) { return StoredRow(layout_->topDown ? y : layout_->height - 1 - y); }
  // Uncompressed with a 40- or 108-byte header: rows can be addressed.
  bool HasRows() const;

 private:
  HGLOBAL handle_ = nullptr;
  BYTE* data_ = nullptr;
  std::size_t size_ = 0;
  std::optional<DibLayout> layout_;
};

// A new zero-filled block, locked: its memory, with the handle in `handle`; null (nothing
// left allocated) when memory runs out.
BYTE* LockNewBlock(std::size_t size, HGLOBAL& handle);

// A new zero-filled bottom-up picture with room for `tableEntries` colours (which stay black);
// null for an impossible size.
HGLOBAL NewDib(LONG width, LONG height, WORD bitCount, DWORD tableEntries);

// A new zero-filled bottom-up picture of another size with the source's header, depth and
// colour table (or masks); null when the source has no addressable rows.
HGLOBAL NewDibLike(LockedDib& source, LONG width, LONG height);

// The bit count rounded up to 1, 4, 8, 16, 24 or 32; above 32 it becomes 4.
WORD RoundDibBitCount(int bitCount);

HGLOBAL AllocateDib(LONG width, LONG height, int bitCount);
// A picture whose table holds the 16 VGA colours over and over; colours used is the colours
// asked, at most 2, 16 or 256 for 1, 4 or 8 bits (0 asks for them all).
HGLOBAL AllocateDibWithVgaPalette(int bitCount, LONG width, LONG height, DWORD colors);
HGLOBAL CopyDib(HGLOBAL dib);
// The header as a 40-byte one, image size and colours used filled in. 0 for no picture.
platform::BOOL ReadDibHeader(HGLOBAL dib, BITMAPINFOHEADER* header);

// Pixel (x, stored row) of a locked picture; the row is counted from the bottom.
BYTE* DibRowAddress(void* dib, LONG x, LONG storedRow);
// Pixel (x, y) with y counted from the top; the bit offset of the pixel inside its byte.
BYTE* GetDibPixelAddress(void* dib, LONG x, LONG y, int* bitOffset);
// One pixel of a 1-, 4-, 8- or 24-bit picture: an index, or a COLORREF for 24 bits. 0 for other
// depths.
platform::BOOL GetDibPixel(LONG x, LONG storedRow, DWORD* value, void* dib);
platform::BOOL SetDibPixel(LONG x, LONG storedRow, DWORD value, void* dib);
platform::BOOL GetRowPixel(LONG x, DWORD* value, const BYTE* row, int bitCount);
platform::BOOL SetRowPixel(LONG x, DWORD value, BYTE* row, int bitCount);

// The stored bits of pixel x of a row at any depth, little-endian (24 bits: 0x00RRGGBB).
DWORD ReadRawPixel(const BYTE* row, LONG x, int bitCount);
void WriteRawPixel(BYTE* row, LONG x, int bitCount, DWORD value);

// A copy with the first and third byte of every 24- or 32-bit pixel exchanged.
HGLOBAL SwapRedBlueDib(HGLOBAL dib);

// Unlocks and frees a picture the caller received; null does nothing.
void FreeDib(HGLOBAL dib);

}  // namespace lanvik32
