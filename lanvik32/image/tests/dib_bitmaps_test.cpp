// What the engine does through the drawing layer: palette handles, device bitmaps, and the
// conversions of run-length pictures, with ImageMagick and netpbm as the peers.
#include "lanvik32/image/dib_bitmaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hgtest/test_root.h"
#include "lanvik32/image/bmp_file.h"
#include "lanvik32/image/dib_palette.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/median_cut_palette.h"
#include "lanvik32/image/preview_area.h"
#include "lanvik32/image/tests/dib_test_support.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/palettes.h"

namespace lanvik32 {
namespace {

// An even width: netpbm refuses the padding pixel ImageMagick codes into odd rows.
constexpr int kWidth = 16, kHeight = 5;

// Runs of one colour, so run-length coding has something to do, and 20 colours in all.
std::string RunsPpm() {
  // The size in this header repeats kWidth and kHeight as text, so all of them have to change
  // together.
  std::string ppm = "P6\n16 5\n255\n";
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // The first nine pixels of a row change colour at each step and the last seven are one run
      // of colour 3, which gives the coder both literal pixels and runs. Over the five rows n
      // takes every value from 0 to 19.
      const int n = x < 9 ? (x + y * kWidth) % 20 : 3;
      // 37 is odd, so n * 37 modulo 256 differs for each n and red alone keeps the 20 colours
      // apart.
      ppm += static_cast<char>(n * 37 % 256);
      ppm += static_cast<char>(n * 91 % 256);
      ppm += static_cast<char>((n * 53 + 7) % 256);
    }
  return ppm;
}

// The library is started and detached around each test. Bitmaps and palettes made in a test are
// not covered by this and are deleted in the test itself.
class DibBitmapsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(LANVIK32Init(nullptr), nullptr); }
  void TearDown() override { DetachLibrary(); }
};

TEST_F(DibBitmapsTest, RunLengthPicturesOfImageMagickConvertToWhatNetpbmShows) {
  if (!hgtest::HaveProgram("convert") || !hgtest::HaveProgram("bmptopnm") || !hgtest::HaveProgram("ppmtoppm"))
    GTEST_SKIP() << "ImageMagick or netpbm is not installed";
  const std::string folder = hgtest::MakeTempDir("rle");
  const std::string ppm = folder + "/runs.ppm", rle = folder + "/runs.bmp";
  hgtest::WriteFile(ppm, RunsPpm());
  // Run-length coding needs an indexed picture, hence the palette type. With 20 colours the
  // indices do not fit in 4 bits, so the file has to come out as the 8-bit form expected below.
  ASSERT_EQ(hgtest::RunShell("convert " + hgtest::ShellQuote(ppm) + " -type Palette -compress RLE BMP3:" +
                             hgtest::ShellQuote(rle)),
            0);
  const std::vector<std::uint32_t> shown =
      NetpbmShows(rle);
  // NetpbmShows hides error output and gives an empty list when its tools fail, so the count of 80
  // pixels is checked before the list serves as the answer.
  ASSERT_EQ(shown.size(), std::size_t{kWidth * kHeight});

  ScopedDib compressed(ReadBmpFile(rle));
  ASSERT_TRUE(compressed);
  ASSERT_EQ(LayoutOf(compressed.get()).compression, BI_RLE8);
  // Reading the file also leaves its description in the shared settings block.
  EXPECT_STREQ(SettingsBlock()->ImageInfo.ImageCompressionText, "RLE Compressed");

  ScopedDib plain(DIBFromDIB(compressed.get(), BI_RGB, 8, 0, 0, 0));
  ASSERT_TRUE(plain);
  EXPECT_EQ(LayoutOf(plain.get()).compression, BI_RGB);
  EXPECT_EQ(LayoutOf(plain.get()).bitCount, 8);
  // The expected colours come from netpbm's decoder, so a mistake in this library's decoder cannot
  // cancel itself out.
  EXPECT_EQ(PictureColors(plain.get()), shown);

  // And back to run-length rows, which netpbm reads as the same picture.
  ScopedDib again(DIBFromDIB(plain.get(), BI_RLE8, 8, 0, 0, 0));
  ASSERT_TRUE(again);
  EXPECT_EQ(LayoutOf(again.get()).compression, BI_RLE8);
  const std::string written = folder + "/again.bmp";
  ASSERT_EQ(WriteBmpFile(again.get(), written), 1);
  // Only the pixels are compared: the coder may split its runs differently from ImageMagick.
  EXPECT_EQ(NetpbmShows(written), shown);
}

TEST_F(DibBitmapsTest, ConversionThroughBitmapsTakesTheFormatsItAccepts) {
  // Red reaches 5 * 0x2A = 0xD2 and blue 3 * 0x30 = 0x90, so neither spills into another channel.
  ScopedDib picture(MakeDib(6, 4, 24, {}, [](LONG x, LONG y) { return static_cast<DWORD>(x * 0x2A0000 + y * 0x30); }));
  const struct {
    WORD bits;
    DWORD compression;
    bool accepted;
  } cases[] = {{16, BI_RGB, true}, {16, BI_BITFIELDS, true}, {32, BI_RGB, true}, {32, BI_BITFIELDS, true},
               {24, BI_BITFIELDS, false}, {1, BI_RLE8, false}, {4, BI_RLE8, false}, {12, BI_RGB, false}};
  for (const auto& c : cases) {
    ScopedDib converted(ConvertDibThroughGdi(picture.get(), c.bits, c.compression, 0));
    // A refused format has to give a null handle, which ScopedDib holds like any other.
    EXPECT_EQ(static_cast<bool>(converted), c.accepted) << c.bits << "/" << c.compression;
    if (!converted) continue;
    EXPECT_EQ(LayoutOf(converted.get()).bitCount, c.bits);
    // Only 32 bits keep every channel whole. With 16 bits, red 0x2A (42) is cut to 5 bits as 5 and
    // widens to about 40, so equal colours cannot be asked for.
    if (c.bits == 32) {
      EXPECT_EQ(PictureColors(converted.get()), PictureColors(picture.get()));
    }
  }
  // Deep to deep with 5-6-5 masks keeps 5, 6 and 5 bits.
  ScopedDib masked(ConvertDibThroughGdi(picture.get(), 16, BI_BITFIELDS, 0));
  LockedDib locked(masked.get());
  ASSERT_TRUE(locked);
  // The three masks follow directly after the 40-byte info header, in the order red, green, blue.
  const DWORD* masks = reinterpret_cast<const DWORD*>(locked.Data() + 40);
  EXPECT_EQ(masks[0], 0xF800u);
  EXPECT_EQ(masks[1], 0x07E0u);
  EXPECT_EQ(masks[2], 0x001Fu);
}

TEST_F(DibBitmapsTest, DeviceBitmapsRoundTripAndTurn) {
  // Six different reds, 0x10 to 0x60, so each pixel can be recognised after the turn.
  ScopedDib picture(MakeDib(3, 2, 24, {}, [](LONG x, LONG y) { return static_cast<DWORD>(0x100000 * (1 + x + 3 * y)); }));
  const platform::HBITMAP bitmap = BitmapFromDib(picture.get(), nullptr);
  ASSERT_NE(bitmap, nullptr);
  ScopedDib back(DibFromBitmap(bitmap, nullptr));
  // The bitmap reads back 32 bits deep although the picture had 24, so the colours are compared
  // and not the stored pixels.
  EXPECT_EQ(LayoutOf(back.get()).bitCount, 32);
  EXPECT_EQ(PictureColors(back.get()), PictureColors(picture.get()));
  // A quarter turn counter-clockwise: the top-right pixel goes to the top-left. Colours go
  // through the display palette, which holds the picture's.
  PaletteColors six;
  for (const Rgb& c : ColorsOf(picture.get())) six.push_back(EntryOf(c.red, c.green, c.blue));
  std::vector<BYTE> logical(sizeof(LOGPALETTE) + six.size() * sizeof(PALETTEENTRY));
  FillLogPalette(reinterpret_cast<LOGPALETTE*>(logical.data()), six);
  // Rotate90 has no palette argument, so the palette must be in the settings block before that
  // call. The test made it and deletes it at the end.
  SettingsBlock()->DisplayPalette = platform::CreatePalette(reinterpret_cast<LOGPALETTE*>(logical.data()));
  // An 8-bit picture of the bitmap takes the palette's colours; its table is as long as the palette.
  ScopedDib indexed(DibFromBitmapAs(bitmap, BI_RGB, 8, SettingsBlock()->DisplayPalette));
  EXPECT_EQ(LayoutOf(indexed.get()).colors, 6u);
  EXPECT_EQ(PictureColors(indexed.get()), PictureColors(picture.get()));
  const platform::HBITMAP turned = Rotate90(bitmap);
  ASSERT_NE(turned, nullptr);
  ScopedDib turnedDib(DibFromBitmap(turned, nullptr));
  const std::vector<std::uint32_t> colors = PictureColors(turnedDib.get());
  ASSERT_EQ(colors.size(), 6u);
  EXPECT_EQ(LayoutOf(turnedDib.get()).width, 2);
  const std::vector<std::uint32_t> source = PictureColors(picture.get());
  // Turned pixel (x, y) is source pixel (2 - y, x). The source rows 0 1 2 and 3 4 5 become 2 5, 1
  // 4 and 0 3; the pixel at (1, 0), for example, comes from (2, 1), which is number 5.
  EXPECT_EQ(colors, (std::vector<std::uint32_t>{source[2], source[5], source[1], source[4], source[0], source[3]}));
  platform::DeleteObject(turned);
  platform::DeleteObject(bitmap);
  platform::DeleteObject(SettingsBlock()->DisplayPalette);
}

TEST_F(DibBitmapsTest, PaletteExportsFillTheCallersPalette) {
  // Squares of 4 x 4 pixels with red and blue each 0, 0x40, 0x80 or 0xC0: 16 colours of 16 pixels
  // each.
  ScopedDib picture(MakeDib(16, 16, 24, {}, [](LONG x, LONG y) { return static_cast<DWORD>((x / 4) * 0x400000 + (y / 4) * 0x40); }));
  // The palette functions and DibReduce take the address of the picture, not its handle, so the
  // lock is held until the last of these calls.
  void* locked = platform::GlobalLock(picture.get());
  std::vector<BYTE> buffer(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(buffer.data());
  std::vector<BYTE> inverse(kInverseTableSize);

  // One call has three results: the palette handle, the entries in logical and the inverse table.
  // DibReduce is then given the handle together with that same table.
  const platform::HPALETTE made = MakePalette(locked, inverse.data(), logical, 256, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(logical->palNumEntries, 16) << "one box for each of the picture's 16 colours";
  ScopedDib reduced(DibReduce(locked, nullptr, made, inverse.data()));
  ASSERT_TRUE(reduced);
  EXPECT_EQ(LayoutOf(reduced.get()).bitCount, 8);
  // Comparing in order also shows that an index in the reduced picture means the same entry in the
  // caller's palette.
  EXPECT_EQ(Rgbs(TableOf(reduced.get())), Rgbs(PaletteEntriesOf(logical)));
  for (const auto& row : PixelsOf(reduced.get()))
    for (const DWORD index : row) ASSERT_LT(index, 16u);
  platform::DeleteObject(made);

  // From here on logical is reused and the earlier entries are lost. Kind 1 gives the fixed colour
  // cube whatever the picture holds.
  const platform::HPALETTE cube = CreateDIBPalette(locked, logical, 1, 256, 0);
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(Rgbs(PaletteColorsOf(cube)), Rgbs(CubePalette()));
  platform::DeleteObject(cube);
  // This variant returns success or failure and no handle, so nothing has to be deleted.
  EXPECT_EQ(CreateDIBLogPalette(locked, logical, 0, 256, 0), 1);
  EXPECT_EQ(Rgbs(PaletteEntriesOf(logical)), Rgbs(HalftonePalette()));
  EXPECT_EQ(CreateDIBLogPalette(locked, logical, 3, 256, 0), 0) << "the median cut is not offered here";
  EXPECT_EQ(CreateDIBPalette(locked, logical, 1, 7, 0), nullptr) << "no fixed palette of 7 colours";
  platform::GlobalUnlock(picture.get());
}

TEST_F(DibBitmapsTest, StatusLineNeedsAWindow) {
  // 77 is a marker: any measuring of the preview area would be expected to replace it.
  SettingsBlock()->PreviewAreaWidth = 77;
  ShowViewerStatus(0, 514);
  EXPECT_EQ(SettingsBlock()->PreviewAreaWidth, 77) << "nothing measured or painted";
}

}  // namespace
}  // namespace lanvik32
