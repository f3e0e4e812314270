// DIB transfers: every depth and row order round trips; RLE pictures draw like plain ones;
// damaged pictures never write outside the bitmap.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/draw/dib_conversion.h"
#include "platform/draw/dib_format.h"
#include "platform/draw/rle_codec.h"
#include "platform/draw/tests/drawing_test_canvas.h"

namespace platform::draw {
namespace {

struct Dib {
  std::vector<BYTE> info = std::vector<BYTE>(sizeof(BITMAPINFOHEADER) + 256 * 4);
  std::vector<BYTE> bits;
  BITMAPINFO* header() { return reinterpret_cast<BITMAPINFO*>(info.data()); }
};

// A picture whose pixel values vary by position, with a table of distinct grey-ish colours.
Dib MakeDib(int width, int height, int bitCount, bool topDown) {
  Dib dib;
  BITMAPINFOHEADER& h = dib.header()->bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biPlanes = 1;
  h.biWidth = width;
  h.biHeight = topDown ? -height : height;
  h.biBitCount = static_cast<WORD>(bitCount);
  if (bitCount <= 8) {
    for (int i = 0; i < (1 << bitCount); ++i) {
      dib.header()->bmiColors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
    }
  }
  const std::size_t stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
  dib.bits.assign(stride * height, 0);
  for (std::size_t i = 0; i < dib.bits.size(); ++i) {
    const std::size_t column = i % stride;
    if (column < (static_cast<std::size_t>(width) * bitCount + 7) / 8) dib.bits[i] = static_cast<BYTE>(i * 37 + 11);
  }
  // Padding bits of the last byte stay zero, as a reader would leave them.
  if ((width * bitCount) % 8) {
    const int used = (width * bitCount) % 8;
    for (int row = 0; row < height; ++row) {
      dib.bits[row * stride + (width * bitCount) / 8] &= static_cast<BYTE>(0xFF << (8 - used));
    }
  }
  // Bits the layout does not use: the top bit of 5-5-5 pixels, the fourth byte of 32-bit ones.
  if (bitCount == 16) {
    for (std::size_t i = 1; i < dib.bits.size(); i += 2) dib.bits[i] &= 0x7F;
  }
  if (bitCount == 32) {
    for (std::size_t i = 3; i < dib.bits.size(); i += 4) dib.bits[i] = 0;
  }
  return dib;
}

std::uint32_t RgbOf(const RGBQUAD& q) { return (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue; }

TEST(DibTransfer, GetDibitsRoundTripsEveryDepthAndRowOrder) {
  for (int bitCount : {1, 4, 8, 16, 24, 32}) {
    for (bool topDown : {false, true}) {
      Dib source = MakeDib(13, 7, bitCount, topDown);
      const HDC dc = CreateCompatibleDC(nullptr);
      void* sectionBits = nullptr;
      const HBITMAP section = CreateDIBSection(dc, source.header(), DIB_RGB_COLORS, &sectionBits, nullptr, 0);
      ASSERT_NE(section, nullptr);
      ASSERT_EQ(SetDIBits(dc, section, 0, 7, source.bits.data(), source.header(), DIB_RGB_COLORS), 7);
      Dib back = MakeDib(13, 7, bitCount, topDown);
      std::fill(back.bits.begin(), back.bits.end(), 0xEE);
      ASSERT_EQ(GetDIBits(dc, section, 0, 7, back.bits.data(), back.header(), DIB_RGB_COLORS), 7);
      EXPECT_EQ(back.bits, source.bits) << bitCount << " bits, top-down " << topDown;
      DeleteObject(section);
      DeleteDC(dc);
    }
  }
}

TEST(DibTransfer, RlePicturesStretchLikeThePlainOne) {
  for (int bitCount : {4, 8}) {
    Dib plain = MakeDib(21, 9, bitCount, false);
    // Runs as well as literal stretches.
    for (std::size_t i = 0; i < 10; ++i) plain.bits[i] = 0x33;
    std::optional<DibFormat> format = ReadDibFormat(plain.header());
    ASSERT_TRUE(format);
    const DWORD compression = bitCount == 4 ? BI_RLE4 : BI_RLE8;
    const std::vector<BYTE> packed = EncodeRle(compression, *format, plain.bits.data());
    Dib rle = plain;
    rle.header()->bmiHeader.biCompression = compression;
    rle.header()->bmiHeader.biSizeImage = static_cast<DWORD>(packed.size());
    Canvas a(42, 18), b(42, 18);
    StretchDIBits(a.dc(), 0, 0, 42, 18, 0, 0, 21, 9, plain.bits.data(), plain.header(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(StretchDIBits(b.dc(), 0, 0, 42, 18, 0, 0, 21, 9, packed.data(), rle.header(), DIB_RGB_COLORS, SRCCOPY), 9);
    EXPECT_EQ(a.Snapshot(), b.Snapshot()) << bitCount << " bits";
  }
}

TEST(DibTransfer, PixelsSkippedByAnRleDeltaKeepTheDestination) {
  // 4 x 2, bottom row first: two pixels, a delta one row up, then one pixel.
  Dib rle = MakeDib(4, 2, 8, false);
  rle.header()->bmiHeader.biCompression = BI_RLE8;
  const BYTE runs[] = {2, 1, 0, 2, 0, 1, 1, 1, 0, 1};
  rle.header()->bmiHeader.biSizeImage = sizeof runs;
  const std::uint32_t drawn = RgbOf(rle.header()->bmiColors[1]);
  ASSERT_NE(drawn, kWhite);
  // Top row: skipped, skipped, drawn, never reached; bottom row: drawn, drawn, skipped.
  const bool expected[2][4] = {{false, false, true, false}, {true, true, false, false}};
  for (int scale : {1, 2}) {
    Canvas canvas(8, 4);
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 4 * scale, 2 * scale, 0, 0, 4, 2, runs, rle.header(), DIB_RGB_COLORS,
                            SRCCOPY),
              2);
    for (int y = 0; y < 2 * scale; ++y) {
      for (int x = 0; x < 4 * scale; ++x) {
        EXPECT_EQ(canvas.At(x, y), expected[y / scale][x / scale] ? drawn : kWhite) << x << "," << y << " at " << scale;
      }
    }
  }
  // A bitmap takes the same pixels and keeps its own elsewhere.
  const HDC dc = CreateCompatibleDC(nullptr);
  Dib plain = MakeDib(4, 2, 8, false);
  void* bits = nullptr;
  const HBITMAP section = CreateDIBSection(dc, plain.header(), DIB_RGB_COLORS, &bits, nullptr, 0);
  std::memset(bits, 7, 8);
  ASSERT_EQ(SetDIBits(dc, section, 0, 2, runs, rle.header(), DIB_RGB_COLORS), 2);
  const BYTE want[8] = {1, 1, 7, 7, 7, 7, 1, 7};
  EXPECT_EQ(std::memcmp(bits, want, 8), 0);
  DeleteObject(section);
  DeleteDC(dc);
}

// A source of the table below, packed with run-length codes when asked.
Dib ConversionSource(int bitCount, bool topDown, DWORD compression) {
  Dib dib = MakeDib(13, 7, bitCount, topDown);
  if (compression != BI_RLE4 && compression != BI_RLE8) return dib;
  const std::optional<DibFormat> format = ReadDibFormat(dib.header());
  // Rows 0, 1, 5 and 6 as they are; a delta from row 2 to (3, 4), three pixels there: the rest of
  // rows 2 to 4 is never set.
  std::vector<BYTE> packed;
  for (int row : {0, 1}) EncodeRleRow(compression, *format, dib.bits.data() + format->Stride() * row, false, packed);
  const BYTE skip[] = {0, 2, 3, 2, 3, static_cast<BYTE>(compression == BI_RLE8 ? 5 : 0x56), 0, 0};
  packed.insert(packed.end(), skip, skip + sizeof skip);
  for (int row : {5, 6}) EncodeRleRow(compression, *format, dib.bits.data() + format->Stride() * row, row == 6, packed);
  dib.bits = packed;
  dib.header()->bmiHeader.biCompression = compression;
  dib.header()->bmiHeader.biSizeImage = static_cast<DWORD>(packed.size());
  return dib;
}

TEST(DibTransfer, ConvertedPicturesAreWhatABitmapSetAndReadGives) {
  const struct {
    int bitCount;
    bool topDown;
    DWORD compression;
  } sources[] = {{1, false, BI_RGB}, {4, true, BI_RGB},  {8, false, BI_RGB},  {16, true, BI_RGB},
                 {24, false, BI_RGB}, {32, true, BI_RGB}, {4, false, BI_RLE4}, {8, false, BI_RLE8}};
  const struct {
    int bitCount;
    DWORD compression;
    bool topDown;
  } targets[] = {{1, BI_RGB, false}, {4, BI_RGB, true},  {8, BI_RGB, false},       {16, BI_BITFIELDS, false},
                 {24, BI_RGB, true}, {32, BI_RGB, false}, {4, BI_RLE4, false}, {8, BI_RLE8, false}};
  const HDC dc = CreateCompatibleDC(nullptr);
  for (const auto& from : sources) {
    Dib source = ConversionSource(from.bitCount, from.topDown, from.compression);
    const HBITMAP bitmap = CreateBitmap(13, 7, 1, 32, nullptr);
    SetDIBits(dc, bitmap, 0, 7, source.bits.data(), source.header(), DIB_RGB_COLORS);
    for (const auto& to : targets) {
      // The layout GetDIBits gives the bitmap in: its table (or masks) comes with it.
      Dib expected;
      BITMAPINFOHEADER& h = expected.header()->bmiHeader;
      h = BITMAPINFOHEADER{};
      h.biWidth = 13;
      h.biHeight = to.topDown ? -7 : 7;
      h.biBitCount = static_cast<WORD>(to.bitCount);
      h.biCompression = to.compression;
      h.biSizeImage = 1000;
      expected.bits.assign(1000, 0);
      ASSERT_EQ(GetDIBits(dc, bitmap, 0, 7, expected.bits.data(), expected.header(), DIB_RGB_COLORS), 7);
      expected.bits.resize(h.biSizeImage);
      Dib converted = expected;
      std::fill(converted.bits.begin(), converted.bits.end(), 0xEE);
      converted.bits.resize(1000, 0xEE);
      converted.header()->bmiHeader.biSizeImage = 1000;
      const std::string what = std::to_string(from.bitCount) + " bits (" + std::to_string(from.compression) + ") to " +
                               std::to_string(to.bitCount) + " bits (" + std::to_string(to.compression) + ")";
      ASSERT_EQ(ConvertDIBits(source.header(), source.bits.data(), converted.header(), converted.bits.data()), 7) << what;
      EXPECT_EQ(converted.header()->bmiHeader.biSizeImage, h.biSizeImage) << what;
      converted.bits.resize(h.biSizeImage);
      EXPECT_EQ(converted.bits, expected.bits) << what;
    }
    DeleteObject(bitmap);
  }
  // Run-length codes that do not fit the room given are refused.
  Dib source = ConversionSource(8, false, BI_RGB);
  Dib small = MakeDib(13, 7, 8, false);
  small.header()->bmiHeader.biCompression = BI_RLE8;
  small.header()->bmiHeader.biSizeImage = 10;
  EXPECT_EQ(ConvertDIBits(source.header(), source.bits.data(), small.header(), small.bits.data()), 0);
  DeleteDC(dc);
}

TEST(DibTransfer, DamagedPicturesAreRefusedOrCutWithAnError) {
  // Impossible sizes: no bitmap.
  Dib huge = MakeDib(1, 1, 24, false);
  huge.header()->bmiHeader.biWidth = 100000;
  huge.header()->bmiHeader.biHeight = 100000;
  void* bits = nullptr;
  EXPECT_EQ(CreateDIBSection(nullptr, huge.header(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  Dib odd = MakeDib(4, 4, 7, false);
  EXPECT_EQ(CreateDIBSection(nullptr, odd.header(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  // Device bitmaps of sizes whose byte count overflows 64 bits are refused too.
  Canvas screen(1, 1);
  for (const auto& [width, height] : {std::pair{100000, 100000}, std::pair{0x5D3F0010, 0x6110000E}}) {
    EXPECT_EQ(CreateCompatibleBitmap(screen.dc(), width, height), nullptr) << width << " x " << height;
    EXPECT_EQ(CreateBitmap(width, height, 1, 32, nullptr), nullptr) << width << " x " << height;
    EXPECT_EQ(CreateBitmap(width, height, 1, 1, nullptr), nullptr) << width << " x " << height;
  }
  huge.header()->bmiHeader.biWidth = 0x5D3F0010;
  huge.header()->bmiHeader.biHeight = 0x6110000E;
  EXPECT_EQ(CreateDIBitmap(screen.dc(), &huge.header()->bmiHeader, 0, nullptr, nullptr, DIB_RGB_COLORS), nullptr);
  huge.header()->bmiHeader.biHeight = INT32_MIN;
  EXPECT_EQ(CreateDIBitmap(screen.dc(), &huge.header()->bmiHeader, 0, nullptr, nullptr, DIB_RGB_COLORS), nullptr);

  // A run past the row and rows past the top: what fits is drawn, the call reports failure.
  Dib rle = MakeDib(4, 2, 8, false);
  const BYTE runs[] = {200, 1, 0, 0, 9, 2, 0, 0, 9, 3, 0, 0, 9, 4, 0, 1};
  rle.header()->bmiHeader.biCompression = BI_RLE8;
  rle.header()->bmiHeader.biSizeImage = sizeof runs;
  Canvas canvas(8, 8);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 4, 2, 0, 0, 4, 2, runs, rle.header(), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(canvas.At(5, 0), kWhite) << "nothing lands beside the picture";

  // Colour indices past a short table.
  Dib indexed = MakeDib(2, 1, 8, false);
  indexed.header()->bmiHeader.biClrUsed = 2;
  indexed.bits[0] = 1;
  indexed.bits[1] = 200;
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 4, 2, 1, 0, 0, 2, 1, indexed.bits.data(), indexed.header(), DIB_RGB_COLORS,
                          SRCCOPY),
            0);
}

}  // namespace
}  // namespace platform::draw
