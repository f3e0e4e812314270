/*
 * Measures, allocates, copies and edits device-independent bitmaps held as one global memory
 * block: header, colour table or masks, then pixels. MeasureDib is the gate for blocks of unknown
 * content, and LockedDib runs it on a handle while keeping the block locked. The small accessors,
 * such as DibNumColors and FindDibBits, take a raw pointer and trust the header they find.
 * Allocators build on LockNewBlock and return an unlocked handle that the caller owns, or null.
 * Pixel access works on stored rows, in memory order, with GetDibPixelAddress converting from
 * picture rows.
 */
#include "lanvik32/image/packed_dib.h"

#include <cstring>

#include "lanvik32/image/bmp_records.h"
#include "lanvik32/image/fixed_palettes.h"

namespace lanvik32 {

namespace {

// Both header kinds begin with their 32-bit size, so this test may run before the kind is known.
bool IsCore(const void* dib) { return static_cast<const BITMAPCOREHEADER*>(dib)->bcSize == kCoreHeaderSize; }

const BITMAPINFOHEADER& Info(const void* dib) { return *static_cast<const BITMAPINFOHEADER*>(dib); }

// Only the plain 40-byte header has its three masks behind it; a V4 header carries them inside and
// so counts as having none here.
bool HasMasks(const void* dib) {
  const BITMAPINFOHEADER& header = Info(dib);
  return header.biSize == kInfoHeaderSize && header.biCompression == BI_BITFIELDS &&
         (header.biBitCount == 16 || header.biBitCount == 32);
}

}  // namespace

// Zero means that the depth has no implied table: its pixels hold colours, not indexes.
DWORD DibColorsForDepth(unsigned bitCount) {
  switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

DWORD DibNumColors(const void* dib) {
  if (IsCore(dib)) return DibColorsForDepth(static_cast<const BITMAPCOREHEADER*>(dib)->bcBitCount);
  const BITMAPINFOHEADER& header = Info(dib);
  // A zero biClrUsed stands for the full table: 256 colours at 8 bits, none at 24.
  return header.biClrUsed != 0 ? header.biClrUsed : DibColorsForDepth(header.biBitCount);
}

// The distance from an info header to its pixels. Masks take the place of the table here, so a
// colour count beside them adds nothing.
DWORD DibColorTableSize(const void* dib) { return HasMasks(dib) ? 12 : DibNumColors(dib) * 4; }

// Adds masks and colour entries together: with masks and biClrUsed 2 this gives 20, where
// DibColorTableSize gives 12.
DWORD DibColorTableBytes(const void* dib) {
  if (IsCore(dib)) return DibNumColors(dib) * 3;
  return DibNumColors(dib) * 4 + (HasMasks(dib) ? 12 : 0);
}

BYTE* FindDibBits(void* dib) { return static_cast<BYTE*>(dib) + Info(dib).biSize + DibColorTableSize(dib); }

const BYTE* FindDibBits(const void* dib) { return FindDibBits(const_cast<void*>(dib)); }

LONG DibWidth(const void* dib) {
  if (dib == nullptr) return 0;
  return IsCore(dib) ? static_cast<const BITMAPCOREHEADER*>(dib)->bcWidth : Info(dib).biWidth;
}

// The sign is kept: a top-down bitmap answers a negative height, so callers that need a row count
// must take the magnitude.
LONG DibHeight(const void* dib) {
  if (dib == nullptr) return 0;
  return IsCore(dib) ? static_cast<const BITMAPCOREHEADER*>(dib)->bcHeight : Info(dib).biHeight;
}

WORD DibBitCount(const void* dib) {
  return IsCore(dib) ? static_cast<const BITMAPCOREHEADER*>(dib)->bcBitCount : Info(dib).biBitCount;
}

// Checks a block before its header is believed. The order matters: the size field is readable once
// 12 bytes are known to exist, and the longer header's fields only after the block is found to
// hold it.
std::optional<DibLayout> MeasureDib(const void* dib, std::size_t blockSize) {
  if (dib == nullptr || blockSize < kCoreHeaderSize) return std::nullopt;
  DibLayout layout;
  const DWORD headerSize = Info(dib).biSize;
  if (headerSize == kCoreHeaderSize) {
    const auto& core = *static_cast<const BITMAPCOREHEADER*>(dib);
    layout.width = core.bcWidth;
    layout.height = core.bcHeight;
    layout.bitCount = core.bcBitCount;
  } else if ((headerSize == kInfoHeaderSize || headerSize == kV4HeaderSize) && blockSize >= headerSize) {
    const BITMAPINFOHEADER& header = Info(dib);
    layout.width = header.biWidth;
    // Widened before negation, because the lowest 32-bit value has no positive counterpart; that
    // value is refused below, since other code negates it in 32 bits.
    layout.height = header.biHeight < 0 ? -static_cast<std::int64_t>(header.biHeight) : header.biHeight;
    layout.topDown = header.biHeight < 0;
    layout.bitCount = header.biBitCount;
    layout.compression = header.biCompression;
    if (header.biHeight == INT32_MIN) return std::nullopt;
  } else {
    return std::nullopt;
  }
  switch (layout.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return std::nullopt;
  }
  if (layout.width <= 0 || layout.height <= 0) return std::nullopt;
  layout.headerSize = headerSize;
  // No table holds more than 256 entries, and a larger count would overflow the table's size.
  // Masks stand where a table would be: a colour count beside them names no stored entries.
  const DWORD colors = DibNumColors(dib);
  if (colors > 256) return std::nullopt;
  layout.colors = HasMasks(dib) ? 0 : colors;
  // The width is known to be positive by now, so the cast to unsigned cannot turn it into a huge
  // number.
  const std::uint64_t rowBytes = DibRowBytes(static_cast<std::uint64_t>(layout.width), layout.bitCount);
  std::uint64_t imageBytes = rowBytes * static_cast<std::uint64_t>(layout.height);
  // Run-length data has no fixed row size, so its length can only come from the header.
  if (layout.compression == BI_RLE8 || layout.compression == BI_RLE4) imageBytes = Info(dib).biSizeImage;
  const std::uint64_t bitsOffset = std::uint64_t{headerSize} + DibColorTableSize(dib);
  // The sum is made in 64 bits and compared with the real block size, so the pixels a layout
  // describes lie inside the block.
  if (imageBytes > kMaxDibImageBytes || bitsOffset + imageBytes > blockSize) return std::nullopt;
  layout.rowBytes = static_cast<std::size_t>(rowBytes);
  layout.imageBytes = static_cast<std::size_t>(imageBytes);
  layout.bitsOffset = static_cast<std::size_t>(bitsOffset);
  return layout;
}

// `dib` must be the start of a global block, because the size is looked up through the handle that
// owns it.
std::optional<DibLayout> MeasureLockedDib(const void* dib) {
  const HGLOBAL handle = dib != nullptr ? platform::GlobalHandle(dib) : nullptr;
  if (handle == nullptr) return std::nullopt;
  return MeasureDib(dib, platform::GlobalSize(handle));
}

// Three outcomes are possible: nothing locked, locked but not a valid bitmap, or locked with a
// layout. The second still holds a lock.
LockedDib::LockedDib(HGLOBAL handle) : handle_(handle) {
  if (handle == nullptr) return;
  data_ = static_cast<BYTE*>(platform::GlobalLock(handle));
  if (data_ == nullptr) return;
  size_ = platform::GlobalSize(handle);
  layout_ = MeasureDib(data_, size_);
}

LockedDib::~LockedDib() {
  // Tested on the pointer, not on the layout, so a block that failed measuring is unlocked too.
  if (data_ != nullptr) platform::GlobalUnlock(handle_);
}

// True when the pixels can be addressed row by row: run-length data is excluded, and so are core
// headers, which lets callers treat the header as a BITMAPINFOHEADER.
bool LockedDib::HasRows() const {
  return layout_ && layout_->headerSize != kCoreHeaderSize &&
         (layout_->compression == BI_RGB || layout_->compression == BI_BITFIELDS);
}

// Rounds up to the next depth a DIB can have, so 12 becomes 16. Zero and negative values become 1,
// and anything above 32 falls back to 4.
WORD RoundDibBitCount(int bitCount) {
  if (bitCount <= 1) return 1;
  if (bitCount <= 4) return 4;
  if (bitCount <= 8) return 8;
  if (bitCount <= 16) return 16;
  if (bitCount <= 24) return 24;
  if (bitCount <= 32) return 32;
  return 4;
}

HGLOBAL NewDib(LONG width, LONG height, WORD bitCount, DWORD tableEntries) {
  if (width <= 0 || height <= 0) return nullptr;
  const std::uint64_t imageBytes = DibRowBytes(static_cast<std::uint64_t>(width), bitCount) * height;
  // Both limits are checked before the block's size is added up for the allocation.
  if (imageBytes > kMaxDibImageBytes || tableEntries > 256) return nullptr;
  HGLOBAL handle = nullptr;
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(LockNewBlock(kInfoHeaderSize + tableEntries * 4 + imageBytes, handle));
  if (header == nullptr) return nullptr;
  *header = BITMAPINFOHEADER{};
  header->biWidth = width;
  header->biHeight = height;
  header->biBitCount = bitCount;
  header->biSizeImage = static_cast<DWORD>(imageBytes);
  // The count is stored only when it differs from the depth's default: 16 entries at 8 bits are
  // recorded, while 256 leave zero, which DibNumColors reads back as 256.
  if (tableEntries != DibColorsForDepth(bitCount)) header->biClrUsed = tableEntries;
  platform::GlobalUnlock(handle);
  return handle;
}

// Returns the new block locked and zero-filled, so the caller must unlock `handle` when done
// writing. On failure both the result and `handle` are null.
BYTE* LockNewBlock(std::size_t size, HGLOBAL& handle) {
  handle = platform::GlobalAlloc(platform::GHND, size);
  auto* memory = handle != nullptr ? static_cast<BYTE*>(platform::GlobalLock(handle)) : nullptr;
  if (memory == nullptr) {
    platform::GlobalFree(handle);
    handle = nullptr;
  }
  return memory;
}

// Makes an empty bitmap of another size with the source's depth, masks and colours. Its pixels
// start out zero.
HGLOBAL NewDibLike(LockedDib& source, LONG width, LONG height) {
  if (!source.HasRows() || width <= 0 || height <= 0) return nullptr;
  const DibLayout& layout = source.Layout();
  const std::uint64_t imageBytes = DibRowBytes(static_cast<std::uint64_t>(width), layout.bitCount) * height;
  if (imageBytes > kMaxDibImageBytes) return nullptr;
  HGLOBAL handle = nullptr;
  BYTE* data = LockNewBlock(layout.bitsOffset + imageBytes, handle);
  if (data == nullptr) return nullptr;
  // Everything in front of the pixels is taken over in one piece; only the size fields are then
  // replaced. The positive height makes the result bottom-up even if the source was top-down.
  std::memcpy(data, source.Data(), layout.bitsOffset);
  auto& header = *reinterpret_cast<BITMAPINFOHEADER*>(data);
  header.biWidth = width;
  header.biHeight = height;
  header.biSizeImage = static_cast<DWORD>(imageBytes);
  platform::GlobalUnlock(handle);
  return handle;
}

HGLOBAL AllocateDib(LONG width, LONG height, int bitCount) {
  const WORD bits = RoundDibBitCount(bitCount);
  return NewDib(width, height, bits, DibColorsForDepth(bits));
}

HGLOBAL AllocateDibWithVgaPalette(int bitCount, LONG width, LONG height, DWORD colors) {
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return nullptr;
  const DWORD limit = DibColorsForDepth(bitCount);
  DWORD used = colors;
  // At 4 bits, 0 or 20 colours become 16 while 10 stays 10. At 24 bits there is no limit and the
  // count is kept as given.
  if (limit != 0 && (used == 0 || used > limit)) used = limit;
  if (width <= 0 || height <= 0) return nullptr;
  const std::uint64_t imageBytes = DibRowBytes(static_cast<std::uint64_t>(width), bitCount) * height;
  if (imageBytes > kMaxDibImageBytes) return nullptr;
  // Room for a whole 256-colour table whatever the depth, so a decoder may widen the table.
  HGLOBAL handle = nullptr;
  BYTE* data = LockNewBlock(kInfoHeaderSize + 256 * 4 + imageBytes, handle);
  if (data == nullptr) return nullptr;
  auto& header = *reinterpret_cast<BITMAPINFOHEADER*>(data);
  header = BITMAPINFOHEADER{};
  header.biWidth = width;
  header.biHeight = height;
  header.biBitCount = static_cast<WORD>(bitCount);
  header.biSizeImage = static_cast<DWORD>(imageBytes);
  header.biClrUsed = used;
  // Only the entries in front of the pixels: the pixels start out zero, never table bytes.
  const PaletteColors& vga = Vga16Palette();
  auto* table = reinterpret_cast<RGBQUAD*>(data + kInfoHeaderSize);
  // The palette repeats when the table is longer than it is. DibNumColors reads the header filled
  // in above, so this loop must come after it.
  for (DWORD i = 0; i < DibNumColors(data); ++i) table[i] = QuadOf(vga[i % vga.size()]);
  platform::GlobalUnlock(handle);
  return handle;
}

// Copies the whole block by its allocated size without looking at the header, so any spare room
// behind the pixels is copied as well. An empty or invalid handle gives null.
HGLOBAL CopyDib(HGLOBAL dib) {
  const std::size_t size = platform::GlobalSize(dib);
  const void* source = size != 0 ? platform::GlobalLock(dib) : nullptr;
  if (source == nullptr) return nullptr;
  HGLOBAL copy = nullptr;
  BYTE* target = LockNewBlock(size, copy);
  if (target != nullptr) {
    std::memcpy(target, source, size);
    platform::GlobalUnlock(copy);
  }
  platform::GlobalUnlock(dib);
  return copy;
}

// Gives callers one header form for any valid bitmap: core headers are widened and V4 headers cut
// to their first 40 bytes. A top-down info header keeps its negative height.
platform::BOOL ReadDibHeader(HGLOBAL dib, BITMAPINFOHEADER* header) {
  LockedDib picture(dib);
  if (!picture || header == nullptr) return 0;
  const DibLayout& layout = picture.Layout();
  if (layout.headerSize == kCoreHeaderSize) {
    *header = BITMAPINFOHEADER{};
    header->biWidth = layout.width;
    header->biHeight = layout.height;
    header->biBitCount = layout.bitCount;
  } else {
    std::memcpy(header, picture.Data(), sizeof *header);
    header->biSize = kInfoHeaderSize;
  }
  // A zero image size or colour count is legal in a file; both are replaced by the measured
  // values.
  if (header->biSizeImage == 0) header->biSizeImage = static_cast<DWORD>(layout.rowBytes * layout.height);
  if (header->biClrUsed == 0) header->biClrUsed = layout.colors;
  return 1;
}

// `storedRow` counts rows as they lie in memory. For depths below 8 the address is that of the
// byte holding the pixel: at 4 bits, x 5 gives 20 / 8 = byte 2.
BYTE* DibRowAddress(void* dib, LONG x, LONG storedRow) {
  const WORD bits = DibBitCount(dib);
  const std::size_t rowBytes = DibRowBytes(static_cast<std::uint64_t>(DibWidth(dib)), bits);
  return FindDibBits(dib) + static_cast<std::size_t>(storedRow) * rowBytes + static_cast<std::size_t>(x) * bits / 8;
}

BYTE* GetDibPixelAddress(void* dib, LONG x, LONG y, int* bitOffset) {
  const LONG height = DibHeight(dib);
  // Counted from the byte's high bit: at 4 bits, x 5 gives 20 % 8 = 4, the low half.
  if (bitOffset != nullptr) *bitOffset = static_cast<int>(static_cast<std::size_t>(x) * DibBitCount(dib) % 8);
  // Row 0 is the last stored one: with a height of 10, y 0 becomes stored row 9.
  return DibRowAddress(dib, x, (height < 0 ? -height : height) - 1 - y);
}

platform::BOOL GetRowPixel(LONG x, DWORD* value, const BYTE* row, int bitCount) {
  if (value == nullptr || row == nullptr) return 0;
  switch (bitCount) {
    case 1: case 4: case 8:
      *value = ReadRawPixel(row, x, bitCount);
      return 1;
    case 24: {
      // Memory holds blue, green, red, but the value has red lowest: bytes 10 20 30 (hex) give
      // 0x102030, where ReadRawPixel gives 0x302010.
      const BYTE* pixel = row + static_cast<std::size_t>(x) * 3;
      *value = RGB(pixel[2], pixel[1], pixel[0]);
      return 1;
    }
    default: return 0;
  }
}

// Takes values in the form GetRowPixel gives: an index up to 8 bits, a colour with red lowest at
// 24. Other depths answer 0 and leave the row untouched.
platform::BOOL SetRowPixel(LONG x, DWORD value, BYTE* row, int bitCount) {
  if (row == nullptr) return 0;
  switch (bitCount) {
    case 1: case 4: case 8:
      WriteRawPixel(row, x, bitCount, value);
      return 1;
    case 24: {
      BYTE* pixel = row + static_cast<std::size_t>(x) * 3;
      pixel[0] = GetBValue(value);
      pixel[1] = GetGValue(value);
      pixel[2] = GetRValue(value);
      return 1;
    }
    default: return 0;
  }
}

platform::BOOL GetDibPixel(LONG x, LONG storedRow, DWORD* value, void* dib) {
  const int bits = DibBitCount(dib);
  // The row address is taken at x 0 because GetRowPixel applies x itself; passing x to both would
  // move twice.
  return GetRowPixel(x, value, DibRowAddress(dib, 0, storedRow), bits);
}

platform::BOOL SetDibPixel(LONG x, LONG storedRow, DWORD value, void* dib) {
  const int bits = DibBitCount(dib);
  return SetRowPixel(x, value, DibRowAddress(dib, 0, storedRow), bits);
}

// Returns the stored bits as they are, without masks or palette. The leftmost pixel sits in a
// byte's high bits: at 1 bit, x 10 is byte 1 shifted right by 5.
DWORD ReadRawPixel(const BYTE* row, LONG x, int bitCount) {
  const std::size_t i = static_cast<std::size_t>(x);
  switch (bitCount) {
    case 1: return (row[i / 8] >> (7 - i % 8)) & 1;
    case 4: return i % 2 == 0 ? row[i / 2] >> 4 : row[i / 2] & 0x0F;
    case 8: return row[i];
    case 16: return row[i * 2] | (row[i * 2 + 1] << 8);
    case 24: return row[i * 3] | (row[i * 3 + 1] << 8) | (DWORD{row[i * 3 + 2]} << 16);
    case 32: return row[i * 4] | (row[i * 4 + 1] << 8) | (DWORD{row[i * 4 + 2]} << 16) | (DWORD{row[i * 4 + 3]} << 24);
    default: return 0;
  }
}

void WriteRawPixel(BYTE* row, LONG x, int bitCount, DWORD value) {
  const std::size_t i = static_cast<std::size_t>(x);
  switch (bitCount) {
    case 1: {
      // Only the pixel's own bit may change, as its byte holds seven neighbours: x 10 gives mask
      // 0x20 in byte 1.
      const BYTE mask = static_cast<BYTE>(0x80 >> (i % 8));
      row[i / 8] = static_cast<BYTE>((value & 1) ? row[i / 8] | mask : row[i / 8] & ~mask);
      return;
    }
    case 4:
      row[i / 2] = static_cast<BYTE>(i % 2 == 0 ? (row[i / 2] & 0x0F) | ((value & 0x0F) << 4)
                                                : (row[i / 2] & 0xF0) | (value & 0x0F));
      return;
    case 8: row[i] = static_cast<BYTE>(value); return;
    // The fourth byte is written here and the other three by the 24-bit case, whose step of
    // bitCount / 8 is then 4.
    case 32: row[i * 4 + 3] = static_cast<BYTE>(value >> 24); [[fallthrough]];
    case 24: {
      const std::size_t step = bitCount / 8;
      row[i * step] = static_cast<BYTE>(value);
      row[i * step + 1] = static_cast<BYTE>(value >> 8);
      row[i * step + 2] = static_cast<BYTE>(value >> 16);
      return;
    }
    case 16:
      row[i * 2] = static_cast<BYTE>(value);
      row[i * 2 + 1] = static_cast<BYTE>(value >> 8);
      return;
    default: return;
  }
}

HGLOBAL SwapRedBlueDib(HGLOBAL dib) {
  {
    // The inner scope unlocks the source before CopyDib locks it again for itself.
    LockedDib picture(dib);
    if (!picture.HasRows() || picture.Layout().bitCount < 24) return nullptr;
  }
  const HGLOBAL copy = CopyDib(dib);
  LockedDib swapped(copy);
  if (!swapped) {
    FreeDib(copy);
    return nullptr;
  }
  const DibLayout& layout = swapped.Layout();
  const std::size_t step = layout.bitCount / 8;
  for (LONG row = 0; row < layout.height; ++row) {
    BYTE* pixel = swapped.StoredRow(row);
    // Stepping starts afresh at each stored row, so padding at a row's end is left alone. At 32
    // bits the fourth byte keeps its value.
    for (LONG x = 0; x < layout.width; ++x, pixel += step) std::swap(pixel[0], pixel[2]);
  }
  return copy;
}

void FreeDib(HGLOBAL dib) {
  if (dib != nullptr) platform::GlobalFree(dib);
}

}  // namespace lanvik32
