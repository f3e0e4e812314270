/*
 * Converts small pictures between 1, 4, 8 and 24 bits and checks the size, colour table and pixel
 * indices of what comes back. The fixture starts the library and lends it a host palette through
 * the shared settings block, then withdraws it before detaching. The main test runs every
 * combination of depths, dithering and palette kind, and compares each table with the one
 * ExpectedTable derives from the same arguments. Where the picture's own colours choose the table,
 * only its length and the range of the indices are checked. The other tests look at single cases:
 * a flat grey, a dithered copy and a three-colour picture.
 */
#include "lanvik32/image/depth_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "lanvik32/image/dib_palette.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/tests/dib_test_support.h"
#include "lanvik32/lanvik32.h"

namespace lanvik32 {
namespace {

// Red equals the index, so all 256 entries differ and a mixed-up index shows as a wrong colour.
// Green wraps at 256: entry 100 is (100, 44, 155), as 300 - 256 = 44.
PaletteColors Gradient256() {
  PaletteColors table;
  for (int i = 0; i < 256; ++i) table.push_back(EntryOf(static_cast<BYTE>(i), static_cast<BYTE>(i * 3), static_cast<BYTE>(255 - i)));
  return table;
}

// A picture of every source depth with many colours of its table, or of true colour.
HGLOBAL Source(WORD bits) {
  const PaletteColors table = bits == 1 ? MonoPalette() : bits == 4 ? Vga16Palette() : bits == 8 ? Gradient256() : PaletteColors{};
  // A width of 11 leaves padding at the end of the rows at every depth used here; at 24 bits, 33
  // bytes are padded to 36. Mistakes in the row stride therefore show up.
  return MakeDib(11, 7, bits, table, [bits](LONG x, LONG y) { return Pattern(x, y, bits); });
}

class DepthConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host's palette buffer holds 256 colours: kind 4 reduces to its first 2^depth.
    ViewerSettingsBlock* block = LANVIK32Init(nullptr);
    ASSERT_NE(block, nullptr);
    buffer_.resize(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    hostPalette_ = Gradient256();
    // Reversed, so that the host's palette cannot be mistaken for the table of the 8-bit source.
    // Its first two entries, which a 1-bit result of kind 4 gets, are (255, 253, 0) and (254, 250,
    // 1).
    std::reverse(hostPalette_.begin(), hostPalette_.end());
    // The settings block only borrows buffer_, which must not be resized while the pointer is set.
    block->PaletteEntries = reinterpret_cast<LOGPALETTE*>(buffer_.data());
    block->PaletteColorCount = 256;
    FillLogPalette(block->PaletteEntries, hostPalette_);
  }
  void TearDown() override {
    // Cleared while the settings block is still attached and before buffer_ goes away with the
    // fixture.
    SettingsBlock()->PaletteEntries = nullptr;
    DetachLibrary();
  }

  // The table a conversion must give when it is fixed by the arguments; none when the picture's
  // colours choose it.
  std::optional<PaletteColors> ExpectedTable(WORD from, WORD to, bool dither, int kind) const {
    // Despite its name this is also true for widening: 4 to 8 bits counts even with dither. From
    // 24 bits it is true only without dither, as no target is deeper.
    const bool reduction = !dither || to > from;
    // `to` must be at most 8, since 1 << to entries are taken from a palette of 256. The caller
    // leaves the loop body for 24 bits before it gets here.
    const PaletteColors hostPart(hostPalette_.begin(), hostPalette_.begin() + (1 << to));
    if (reduction && from == 24) {
      if (kind == 2 || kind == 3) return std::nullopt;
      if (kind == 4) return hostPart;
      return DepthPalette(to, kind);
    }
    // For an indexed source only kind 1 is told apart here. Going from 8 to 4 bits without dither,
    // kind 4 gives the table of kind 0 and not the host's colours.
    if (reduction) return DepthPalette(to, kind == 1 ? 1 : 0);
    if (kind == 2 || kind == 3) return std::nullopt;
    if (kind == 4) return hostPart;
    return DepthPalette(to, kind);
  }

  std::vector<BYTE> buffer_;
  PaletteColors hostPalette_;
};

TEST_F(DepthConversionTest, EveryDepthDitherAndPaletteKindGivesThePaletteAsked) {
  for (const WORD from : {1, 4, 8, 24}) {
    ScopedDib source(Source(from));
    const std::vector<Rgb> sourceColors = ColorsOf(source.get());
    for (const WORD to : {1, 4, 8, 24}) {
      if (to == from) continue;
      for (const bool dither : {false, true}) {
        // The same source serves 30 conversions (3 targets, 2 dither settings, 5 kinds), so a
        // conversion must neither free nor change its input.
        for (int kind = 0; kind <= 4; ++kind) {
          SCOPED_TRACE(testing::Message() << from << " -> " << to << " dither " << dither << " kind " << kind);
          ScopedDib result(DIBFromDIB(source.get(), BI_RGB, to, dither, kind, 0));
          ASSERT_TRUE(result);
          const DibLayout layout = LayoutOf(result.get());
          EXPECT_EQ(layout.bitCount, to);
          EXPECT_EQ(layout.width, 11);
          EXPECT_EQ(layout.height, 7);
          // A 24-bit result has no table to check, and neither dither nor kind may alter its
          // colours.
          if (to == 24) {
            // Indexed pictures widen exactly.
            std::vector<std::uint32_t> a, b;
            for (const Rgb& c : ColorsOf(result.get())) a.push_back(RgbValue(c));
            for (const Rgb& c : sourceColors) b.push_back(RgbValue(c));
            EXPECT_EQ(a, b);
            continue;
          }
          const PaletteColors table = TableOf(result.get());
          ASSERT_FALSE(table.empty());
          ASSERT_LE(table.size(), std::size_t{1} << to);
          if (const std::optional<PaletteColors> expected = ExpectedTable(from, to, dither, kind)) {
            EXPECT_EQ(Rgbs(table), Rgbs(*expected));
          }
          // Indices are held against the real table, which may be shorter than the depth allows.
          for (const auto& row : PixelsOf(result.get()))
            for (const DWORD index : row) ASSERT_LT(index, table.size());
        }
      }
    }
  }
}

TEST_F(DepthConversionTest, NearestColoursWithoutDitherAndDiffusionWithIt) {
  // A mid grey reduced to black and white: without dither every pixel takes the nearer colour,
  // with dither the errors spread and both colours appear about equally often.
  ScopedDib grey(MakeDib(16, 16, 24, {}, [](LONG, LONG) { return 0x7F7F7Fu; }));
  ScopedDib plain(DIBFromDIB(grey.get(), BI_RGB, 1, 0, 0, 0));
  ScopedDib dithered(DIBFromDIB(grey.get(), BI_RGB, 1, 1, 0, 0));
  int plainWhite = 0, ditheredWhite = 0;
  for (const auto& row : PixelsOf(plain.get()))
    for (const DWORD v : row) plainWhite += static_cast<int>(v);
  for (const auto& row : PixelsOf(dithered.get()))
    for (const DWORD v : row) ditheredWhite += static_cast<int>(v);
  // 0x7F is 127 away from black and 128 from white, so every pixel becomes index 0 and the sum of
  // the indices stays 0.
  EXPECT_EQ(plainWhite, 0);
  // Of 256 pixels about 128 should be white; the limits allow 32 either way.
  EXPECT_GT(ditheredWhite, 96);
  EXPECT_LT(ditheredWhite, 160);
}

TEST_F(DepthConversionTest, DitheredCopyKeepsPaletteColoursAboveTheBottomRow) {
  ScopedDib source(Source(24));
  const PaletteColors palette = Vga16Palette();
  ScopedDib copy(DitherDibCopy(source.get(), palette));
  ASSERT_TRUE(copy);
  const std::vector<Rgb> colors = ColorsOf(copy.get());
  const std::vector<std::uint32_t> allowed = Rgbs(palette);
  // Colours come top row first, 11 to a row, so this covers the upper six of the seven rows, 66
  // pixels.
  for (std::size_t i = 0; i < colors.size() - 11; ++i)
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), RgbValue(colors[i])), allowed.end()) << i;
}

TEST_F(DepthConversionTest, QuantisedReductionUsesAtMostTheColoursOfThePicture) {
  ScopedDib three(MakeDib(9, 9, 24, {}, [](LONG x, LONG) { return x < 3 ? 0xFF0000u : x < 6 ? 0x00FF00u : 0x0000FFu; }));
  ScopedDib reduced(DIBFromDIB(three.get(), BI_RGB, 8, 0, 3, 0));
  ASSERT_TRUE(reduced);
  // Eight bits would allow 256 entries, but the picture has three bands of one colour each and the
  // table must be no longer than that.
  EXPECT_EQ(TableOf(reduced.get()).size(), 3u);
  EXPECT_EQ(ExpandDibToTrueColor(three.get()), nullptr) << "true colour has nothing to widen";
}

}  // namespace
}  // namespace lanvik32
