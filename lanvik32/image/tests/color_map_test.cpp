// The popularity palette through the exported CreateColorMap, as outside callers use it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lanvik32/image/dib_palette.h"
#include "lanvik32/image/tests/dib_test_support.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/gdi_objects.h"

namespace lanvik32 {
namespace {

// A 16- or 32-bit picture with bit-field masks (or none) and the given pixel words.
HGLOBAL MaskedDib(WORD bits, const DWORD* masks, const std::vector<DWORD>& pixels) {
  const LONG width = static_cast<LONG>(pixels.size());
  const std::size_t rowBytes = DibRowBytes(static_cast<std::uint64_t>(width), bits);
  const HGLOBAL dib = platform::GlobalAlloc(platform::GHND, 40 + (masks ? 12 : 0) + rowBytes);
  auto* data = static_cast<BYTE*>(platform::GlobalLock(dib));
  BITMAPINFOHEADER header;
  header.biWidth = width;
  header.biHeight = 1;
  header.biBitCount = bits;
  header.biCompression = masks ? BI_BITFIELDS : BI_RGB;
  std::memcpy(data, &header, sizeof header);
  if (masks) std::memcpy(data + 40, masks, 12);
  BYTE* row = data + 40 + (masks ? 12 : 0);
  for (LONG x = 0; x < width; ++x) WriteRawPixel(row, x, bits, pixels[x]);
  platform::GlobalUnlock(dib);
  return dib;
}

// The palette CreateColorMap makes of the picture, as entries; empty for none.
PaletteColors ColorMap(HGLOBAL dib, unsigned colors) {
  void* locked = platform::GlobalLock(dib);
  std::vector<BYTE> buffer(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(buffer.data());
  const platform::HPALETTE palette = CreateColorMap(locked, logical, colors);
  platform::GlobalUnlock(dib);
  if (palette == nullptr) return {};
  PaletteColors entries = PaletteColorsOf(palette);
  EXPECT_EQ(Rgbs(entries), Rgbs(PaletteEntriesOf(logical)));
  platform::DeleteObject(palette);
  return entries;
}

TEST(ColorMap, FiveSixFiveMasksKeepSixBitsOfGreen) {
  const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
  // The lowest green bit of 5-6-5 is green 4 of 255; read as 5-5-5 it would be blue. An even
  // width: an odd one counts each row's padding as one more (black) pixel.
  ScopedDib dib(MaskedDib(16, masks, {0xF800, 0xF800, 0xF800, 0xF800, 0x07E0, 0x07E0, 0x001F, 0x0020}));
  EXPECT_EQ(Rgbs(ColorMap(dib.get(), 4)), Rgbs({EntryOf(0xF8, 0, 0), EntryOf(0, 0xFC, 0), EntryOf(0, 0, 0xF8), EntryOf(0, 4, 0)}));
}

TEST(ColorMap, ThirtyTwoBitMasksOfTheDefaultLayoutChangeNothing) {
  const DWORD masks[3] = {0xFF0000, 0xFF00, 0xFF};
  const std::vector<DWORD> pixels = {0x123456, 0x123456, 0xFEDCBA, 0x00FF00, 0x123456, 0xFEDCBA};
  ScopedDib plain(MaskedDib(32, nullptr, pixels));
  ScopedDib masked(MaskedDib(32, masks, pixels));
  const PaletteColors expected = ColorMap(plain.get(), 3);
  EXPECT_EQ(Rgbs(expected), Rgbs({EntryOf(0x10, 0x34, 0x50), EntryOf(0xF8, 0xDC, 0xB8), EntryOf(0, 0xFC, 0)}));
  EXPECT_EQ(Rgbs(ColorMap(masked.get(), 3)), Rgbs(expected));
}

TEST(ColorMap, SplitMasksGiveTheHalftonePaletteAndIndexedPicturesNone) {
  const DWORD split[3] = {0xF00F, 0x0FF0, 0x0000};
  ScopedDib broken(MaskedDib(16, split, {1, 2, 3}));
  EXPECT_EQ(Rgbs(ColorMap(broken.get(), 16)), Rgbs(HalftonePalette()));
  ScopedDib indexed(MakeDib(4, 4, 8, Vga16Palette(), [](LONG x, LONG) { return static_cast<DWORD>(x); }));
  EXPECT_TRUE(ColorMap(indexed.get(), 16).empty());
  EXPECT_EQ(CreateColorMap(nullptr, nullptr, 16), nullptr);
}

}  // namespace
}  // namespace lanvik32
