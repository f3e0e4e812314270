#include "lanvik32/image/dib_bitmaps.h"

#include <cstring>
#include <vector>

#include "lanvik32/image/bmp_records.h"
#include "lanvik32/image/dib_palette.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/dib_conversion.h"
#include "platform/draw/device_context.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/palettes.h"
#include "platform/draw/window_dc.h"

namespace lanvik32 {

namespace {

using platform::HBITMAP;
using platform::HDC;
using platform::HPALETTE;

// The screen context, released at the end of the scope.
class ScreenContext {
 public:
  ScreenContext() : hdc_(platform::GetDC(0)) {}
  ~ScreenContext() {
    if (hdc_ != nullptr) platform::ReleaseDC(0, hdc_);
  }
  ScreenContext(const ScreenContext&) = delete;
  ScreenContext& operator=(const ScreenContext&) = delete;
  HDC get() const { return hdc_; }

 private:
  HDC hdc_;
};

// A header with room for 256 colours or the three masks behind it.
struct InfoBuffer {
  InfoBuffer(LONG width, LONG height, WORD bitCount, DWORD compression) {
    header() = BITMAPINFOHEADER{};
    header().biWidth = width;
    header().biHeight = height;
    header().biBitCount = bitCount;
    header().biCompression = compression;
  }
  std::vector<BYTE> bytes = std::vector<BYTE>(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(bytes.data()); }
  BITMAPINFOHEADER& header() { return info()->bmiHeader; }
  RGBQUAD* colors() { return info()->bmiColors; }
};

HPALETTE PaletteOrDefault(HPALETTE palette) {
  return palette != nullptr ? palette : static_cast<HPALETTE>(platform::GetStockObject(platform::DEFAULT_PALETTE));
}

// Rows of `bitmap` in the buffer's format, read straight into the new picture's block; an indexed
// picture keeps a table of `tableEntries` colours.
HGLOBAL ReadBitmapBits(HDC hdc, HBITMAP bitmap, InfoBuffer& buffer, std::size_t tableEntries) {
  BITMAPINFOHEADER& header = buffer.header();
  const std::size_t plain = DibRowBytes(static_cast<std::uint64_t>(header.biWidth), header.biBitCount) * header.biHeight;
  const bool compressed = header.biCompression == BI_RLE4 || header.biCompression == BI_RLE8;
  // Run-length rows can come out longer than plain ones; the block is cut to what they take.
  const std::size_t room = compressed ? plain + plain / 2 : plain;
  if (room > kMaxDibImageBytes) return nullptr;
  header.biSizeImage = static_cast<DWORD>(room);
  std::size_t tableBytes = 0;
  if (header.biBitCount <= 8) tableBytes = tableEntries * sizeof(RGBQUAD);
  else if (header.biCompression == BI_BITFIELDS) tableBytes = 3 * sizeof(DWORD);
  HGLOBAL dib = nullptr;
  BYTE* data = LockNewBlock(sizeof header + tableBytes + room, dib);
  if (data == nullptr) return nullptr;
  const bool read = platform::GetDIBits(hdc, bitmap, 0, static_cast<UINT>(header.biHeight), data + sizeof header + tableBytes,
                                        buffer.info(), platform::DIB_RGB_COLORS) != 0;
  if (header.biBitCount <= 8 && tableEntries < (std::size_t{1} << header.biBitCount))
    header.biClrUsed = static_cast<DWORD>(tableEntries);
  std::memcpy(data, &header, sizeof header);
  std::memcpy(data + sizeof header, buffer.colors(), tableBytes);
  platform::GlobalUnlock(dib);
  if (!read) {
    platform::GlobalFree(dib);
    return nullptr;
  }
  if (compressed) platform::GlobalReAlloc(dib, sizeof header + tableBytes + header.biSizeImage, 0);
  return dib;
}

}  // namespace

HGLOBAL DibFromBitmap(HBITMAP bitmap, HPALETTE palette) {
  platform::BITMAP description;
  if (platform::GetObject(bitmap, sizeof description, &description) == 0) return nullptr;
  return DibFromBitmapAs(bitmap, BI_RGB, RoundDibBitCount(description.bmPlanes * description.bmBitsPixel), palette);
}

HGLOBAL DibFromBitmapAs(HBITMAP bitmap, DWORD compression, WORD bitCount, HPALETTE palette) {
  platform::BITMAP description;
  if (platform::GetObject(bitmap, sizeof description, &description) == 0) return nullptr;
  if (bitCount == 0) bitCount = RoundDibBitCount(description.bmPlanes * description.bmBitsPixel);
  ScreenContext screen;
  if (screen.get() == nullptr) return nullptr;
  InfoBuffer buffer(description.bmWidth, description.bmHeight, bitCount, compression);
  const BITMAPINFOHEADER& header = buffer.header();
  if (bitCount > 8) return ReadBitmapBits(screen.get(), bitmap, buffer, 0);

  // Indexed rows take the palette's colours: the bitmap is drawn into a section whose table is
  // the palette, and the section's rows are read.
  const PaletteColors colors = PaletteColorsOf(PaletteOrDefault(palette));
  const std::size_t entries = std::min(colors.size(), std::size_t{1} << bitCount);
  if (entries == 0) return nullptr;
  InfoBuffer sectionInfo(header.biWidth, header.biHeight, bitCount, BI_RGB);
  sectionInfo.header().biClrUsed = static_cast<DWORD>(entries);
  for (std::size_t i = 0; i < entries; ++i) sectionInfo.colors()[i] = QuadOf(colors[i]);
  void* sectionBits = nullptr;
  const HBITMAP section =
      platform::CreateDIBSection(screen.get(), sectionInfo.info(), platform::DIB_RGB_COLORS, &sectionBits, nullptr, 0);
  const HDC from = platform::CreateCompatibleDC(screen.get());
  const HDC to = platform::CreateCompatibleDC(screen.get());
  HGLOBAL dib = nullptr;
  if (section != nullptr && from != nullptr && to != nullptr) {
    const platform::HGDIOBJ oldFrom = platform::SelectObject(from, bitmap);
    const platform::HGDIOBJ oldTo = platform::SelectObject(to, section);
    const bool drawn = platform::BitBlt(to, 0, 0, header.biWidth, header.biHeight, from, 0, 0, platform::SRCCOPY) != 0;
    platform::SelectObject(from, oldFrom);
    platform::SelectObject(to, oldTo);
    // The section's table is as long as the palette: so is the picture's.
    if (drawn) dib = ReadBitmapBits(screen.get(), section, buffer, entries);
  }
  if (from != nullptr) platform::DeleteDC(from);
  if (to != nullptr) platform::DeleteDC(to);
  if (section != nullptr) platform::DeleteObject(section);
  return dib;
}

HBITMAP BitmapFromDib(HGLOBAL dib, HPALETTE palette) {
  LockedDib picture(dib);
  if (!picture || picture.Layout().headerSize == 12) return nullptr;
  ScreenContext screen;
  if (screen.get() == nullptr) return nullptr;
  const HPALETTE old = platform::SelectPalette(screen.get(), PaletteOrDefault(palette), 0);
  platform::RealizePalette(screen.get());
  const HBITMAP bitmap = platform::CreateDIBitmap(screen.get(), &picture.Header(), platform::CBM_INIT, picture.Bits(),
                                                  reinterpret_cast<const BITMAPINFO*>(picture.Data()), platform::DIB_RGB_COLORS);
  if (old != nullptr) platform::SelectPalette(screen.get(), old, 0);
  return bitmap;
}

HGLOBAL ConvertDibThroughGdi(HGLOBAL dib, WORD bitCount, DWORD compression, int paletteKind) {
  LockedDib source(dib);
  if (!source || source.Layout().headerSize == kCoreHeaderSize) return nullptr;
  const DibLayout& layout = source.Layout();
  if (bitCount == 0) {
    if (compression == BI_RLE4 && layout.bitCount != 4) return nullptr;
    if (compression == BI_RLE8 && layout.bitCount != 8) return nullptr;
    if (compression != BI_RGB && compression != BI_RLE4 && compression != BI_RLE8) return nullptr;
    bitCount = layout.bitCount;
  } else {
    const bool accepted = (bitCount == 1 && compression == BI_RGB) ||
                          (bitCount == 4 && (compression == BI_RGB || compression == BI_RLE4)) ||
                          (bitCount == 8 && (compression == BI_RGB || compression == BI_RLE8)) ||
                          ((bitCount == 16 || bitCount == 32) && (compression == BI_RGB || compression == BI_BITFIELDS)) ||
                          (bitCount == 24 && compression == BI_RGB);
    if (!accepted) return nullptr;
  }
  InfoBuffer target(layout.width, layout.height, bitCount, compression);
  BITMAPINFOHEADER& header = target.header();
  std::size_t tableBytes = 0;
  if (bitCount <= 8) {
    // Indexed rows take the nearest colours of the palette the kind gives (the default palette
    // when it gives none).
    PaletteColors colors = DibPaletteColors(source, paletteKind, 256);
    if (colors.empty()) colors = PaletteColorsOf(PaletteOrDefault(nullptr));
    const std::size_t entries = std::min(colors.size(), std::size_t{1} << bitCount);
    if (entries == 0) return nullptr;
    for (std::size_t i = 0; i < entries; ++i) target.colors()[i] = QuadOf(colors[i]);
    if (entries < (std::size_t{1} << bitCount)) header.biClrUsed = static_cast<DWORD>(entries);
    tableBytes = entries * sizeof(RGBQUAD);
  } else if (compression == BI_BITFIELDS) {
    const DWORD masks16[3] = {0xF800, 0x07E0, 0x001F}, masks32[3] = {0xFF0000, 0xFF00, 0xFF};
    std::memcpy(target.colors(), bitCount == 16 ? masks16 : masks32, sizeof masks16);
    tableBytes = sizeof masks16;
  }
  // Run-length rows can come out longer than plain ones; the block is cut to what they take.
  const std::size_t plain = DibRowBytes(static_cast<std::uint64_t>(layout.width), bitCount) * layout.height;
  const bool packed = compression == BI_RLE4 || compression == BI_RLE8;
  const std::size_t room = packed ? plain + plain / 2 : plain;
  if (room > kMaxDibImageBytes) return nullptr;
  header.biSizeImage = static_cast<DWORD>(room);
  const std::size_t bitsOffset = sizeof header + tableBytes;
  HGLOBAL converted = nullptr;
  BYTE* data = LockNewBlock(bitsOffset + room, converted);
  if (data == nullptr) return nullptr;
  std::memcpy(data, target.bytes.data(), bitsOffset);
  const int rows = platform::ConvertDIBits(reinterpret_cast<const BITMAPINFO*>(source.Data()), source.Bits(),
                                           reinterpret_cast<BITMAPINFO*>(data), data + bitsOffset);
  const std::size_t used = reinterpret_cast<BITMAPINFOHEADER*>(data)->biSizeImage;
  platform::GlobalUnlock(converted);
  if (rows == 0) {
    platform::GlobalFree(converted);
    return nullptr;
  }
  if (packed) platform::GlobalReAlloc(converted, bitsOffset + used, 0);
  return converted;
}

extern "C" platform::HBITMAP Rotate90(platform::HBITMAP bitmap) {
  platform::BITMAP description;
  if (platform::GetObject(bitmap, sizeof description, &description) == 0) return nullptr;
  const int width = description.bmWidth, height = description.bmHeight;
  ScreenContext screen;
  const HDC from = platform::CreateCompatibleDC(screen.get());
  const HDC to = platform::CreateCompatibleDC(screen.get());
  const HBITMAP rotated = platform::CreateCompatibleBitmap(screen.get(), height, width);
  const ViewerSettingsBlock* block = SettingsBlock();
  const HPALETTE palette = block != nullptr ? block->DisplayPalette : nullptr;
  bool done = from != nullptr && to != nullptr && rotated != nullptr;
  if (done) {
    const platform::HGDIOBJ oldFrom = platform::SelectObject(from, bitmap);
    const platform::HGDIOBJ oldTo = platform::SelectObject(to, rotated);
    if (palette != nullptr) {
      platform::SelectPalette(from, palette, 0);
      platform::SelectPalette(to, palette, 0);
      platform::RealizePalette(from);
      platform::RealizePalette(to);
    }
    // A quarter turn counter-clockwise: (x, y) goes to (y, W - 1 - x).
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const platform::COLORREF color = platform::GetPixel(from, x, y);
        platform::SetPixel(to, y, width - 1 - x,
                           platform::PALETTERGB(GetRValue(color), GetGValue(color), GetBValue(color)));
      }
    platform::SelectObject(from, oldFrom);
    platform::SelectObject(to, oldTo);
  }
  if (from != nullptr) platform::DeleteDC(from);
  if (to != nullptr) platform::DeleteDC(to);
  if (!done && rotated != nullptr) platform::DeleteObject(rotated);
  return done ? rotated : nullptr;
}

}  // namespace lanvik32
