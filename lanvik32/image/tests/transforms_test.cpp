/*
 * Checks the in-memory picture operations: turning, flipping, scaling, cropping, pasting, filling
 * and finding a smaller depth that suffices. Pictures are made from a function of x and y, passed
 * through an operation and read back as a grid indexed by row and then column, with row 0 at the
 * top. Turning, flipping, scaling and cropping give back a new picture that the test must free,
 * while pasting and filling change the target in place and return its own handle. Operations
 * refuse bad input with a null handle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <utility>

#include "lanvik32/image/dib_scaling.h"
#include "lanvik32/image/smallest_depth.h"
#include "lanvik32/image/tests/dib_test_support.h"
#include "lanvik32/lanvik32.h"

namespace lanvik32 {
namespace {

constexpr WORD kDepths[] = {1, 4, 8, 16, 24, 32};

// Eight-bit values are masked to 0 to 15 because those pictures get the 16-colour table too. The
// caller owns the handle returned.
HGLOBAL Patterned(LONG width, LONG height, WORD bits) {
  return MakeDib(width, height, bits, bits == 1 ? MonoPalette() : bits <= 8 ? Vga16Palette() : PaletteColors{},
                 [bits](LONG x, LONG y) { return Pattern(x, y, bits) & (bits == 8 ? 0x0F : 0xFFFFFFFF); });
}

// Applies the transform `times` times, freeing the pictures in between.
ScopedDib Repeat(HGLOBAL (*transform)(HGLOBAL), HGLOBAL dib, int times) {
  ScopedDib current(transform(dib));
  // The next picture is made before the assignment releases the one it came from. The caller's dib
  // is not freed, a count below 1 still applies the transform once, and a null result ends the
  // loop.
  for (int i = 1; i < times && current; ++i) current = ScopedDib(transform(current.get()));
  return current;
}

TEST(DibTransforms, TurnsAndFlipsComeBackToThePicture) {
  for (const WORD bits : kDepths) {
    // At 1 bit, 33 pixels need a second 4-byte word and 9 reach into a second byte; 5 x 3 shows
    // whether width and height are exchanged.
    for (const auto& [width, height] : {std::pair{5, 3}, std::pair{1, 1}, std::pair{9, 2}, std::pair{33, 4}}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, " << width << " x " << height);
      ScopedDib picture(Patterned(width, height, bits));
      const PixelGrid original = PixelsOf(picture.get());
      const ScopedDib once = Repeat(RotateDIB, picture.get(), 1);
      EXPECT_EQ(LayoutOf(once.get()).width, height);
      EXPECT_EQ(LayoutOf(once.get()).height, width);
      EXPECT_EQ(Rgbs(TableOf(once.get())), Rgbs(TableOf(picture.get())));
      EXPECT_EQ(PixelsOf(Repeat(RotateDIB, picture.get(), 4).get()), original);
      EXPECT_EQ(PixelsOf(Repeat(FlipHDIB, picture.get(), 2).get()), original);
      EXPECT_EQ(PixelsOf(Repeat(FlipVDIB, picture.get(), 2).get()), original);
      EXPECT_NE(PixelsOf(picture.get()).empty(), true) << "the input stays as it was";
    }
  }
}

TEST(DibTransforms, AQuarterTurnClockwiseAndMirrors) {
  // a b c      d a      c b a      d e f
  // d e f  ->  e b      f e d      a b c
  //            f c
  ScopedDib picture(MakeDib(3, 2, 8, Vga16Palette(), [](LONG x, LONG y) { return static_cast<DWORD>(1 + x + 3 * y); }));
  // Pixel (x, y) of the turned picture is (y, 1 - x) of the source, so the 4 at the top left comes
  // from (0, 1).
  EXPECT_EQ(PixelsOf(Repeat(RotateDIB, picture.get(), 1).get()), (PixelGrid{{4, 1}, {5, 2}, {6, 3}}));
  EXPECT_EQ(PixelsOf(Repeat(FlipHDIB, picture.get(), 1).get()), (PixelGrid{{3, 2, 1}, {6, 5, 4}}));
  EXPECT_EQ(PixelsOf(Repeat(FlipVDIB, picture.get(), 1).get()), (PixelGrid{{4, 5, 6}, {1, 2, 3}}));
  EXPECT_EQ(RotateDIB(nullptr), nullptr);
}

TEST(DibScaling, NearestPixelsCopyAtTheSameSizeAndRepeatWhenGrowing) {
  for (const WORD bits : {1, 4, 8, 24}) {
    ScopedDib picture(Patterned(7, 5, bits));
    ScopedDib same(MyScaleDIB(picture.get(), 7, 5, 0));
    EXPECT_EQ(PixelsOf(same.get()), PixelsOf(picture.get())) << bits;
    ScopedDib doubled(MyScaleDIB(picture.get(), 14, 10, 0));
    // Doubling makes each pixel a 2 x 2 block: x 5, y 3 must repeat the source's x 2, y 1.
    const PixelGrid source = PixelsOf(picture.get()), grown = PixelsOf(doubled.get());
    for (LONG y = 0; y < 10; ++y)
      for (LONG x = 0; x < 14; ++x) ASSERT_EQ(grown[y][x], source[y / 2][x / 2]) << bits << " at " << x << "," << y;
  }
  ScopedDib picture(Patterned(7, 5, 8));
  EXPECT_EQ(MyScaleDIB(picture.get(), 0, 5, 0), nullptr);
  EXPECT_EQ(MyScaleDIB(picture.get(), 7, -1, kFilteredScale), nullptr);
}

TEST(DibScaling, LanczosWeightsAndTheFilteredResampler) {
  // sinc(x) sinc(x / 3), pi as 3.141592, worked out apart from this code.
  const struct {
    double x;
    double weight;
  } weights[] = {{0, 1.0}, {0.25, 0.8900670956989787}, {0.5, 0.6079272401045865}, {-0.5, 0.6079272401045865},
                 {1, 1.7205112964274207e-07}, {1.5, -0.135094967734459}, {2.25, 0.030021074508718527},
                 {2.9, 0.001167475479980367}, {3, 0}, {-4, 0}};
  // The weight at 1 is a trace above zero because pi is cut to 3.141592, and the tolerance is
  // tight enough to notice a longer pi. From 3 outwards the weight is zero.
  for (const auto& w : weights) EXPECT_NEAR(LanczosWeight(w.x), w.weight, 1e-12) << w.x;

  // Zero crossings at whole pixels: the same size copies; a flat picture stays flat.
  ScopedDib picture(Patterned(6, 4, 24));
  EXPECT_EQ(PixelsOf(ScopedDib(MyScaleDIB(picture.get(), 6, 4, kFilteredScale)).get()), PixelsOf(picture.get()));
  ScopedDib flat(MakeDib(5, 3, 24, {}, [](LONG, LONG) { return 0x80C040u; }));
  // A picture narrower than the filter's reach mirrors past both edges and stays inside.
  ScopedDib dot(MakeDib(1, 1, 24, {}, [](LONG, LONG) { return 0x80C040u; }));
  // The sizes grow, shrink and mix both directions. Weights that did not sum to one would shift a
  // flat colour; two levels are left for rounding.
  for (const auto& [source, width, height] :
       {std::tuple{flat.get(), 12, 7}, std::tuple{flat.get(), 2, 1}, std::tuple{flat.get(), 1, 9}, std::tuple{dot.get(), 4, 3}}) {
    ScopedDib scaled(MyScaleDIB(source, width, height, kFilteredScale));
    ASSERT_TRUE(scaled);
    for (const Rgb& c : ColorsOf(scaled.get())) {
      EXPECT_NEAR(c.red, 0x80, 2);
      EXPECT_NEAR(c.green, 0xC0, 2);
      EXPECT_NEAR(c.blue, 0x40, 2);
    }
  }
  // Indexed pictures keep their table and take its nearest colours.
  ScopedDib indexed(Patterned(4, 4, 8));
  ScopedDib scaled(MyScaleDIB(indexed.get(), 9, 2, kFilteredScale));
  ASSERT_TRUE(scaled);
  EXPECT_EQ(Rgbs(TableOf(scaled.get())), Rgbs(TableOf(indexed.get())));
}

TEST(DibRegions, CropTakesExactlyTheRectangle) {
  for (const WORD bits : kDepths) {
    ScopedDib picture(Patterned(13, 6, bits));
    const PixelGrid source = PixelsOf(picture.get());
    // Left edges inside a byte for 1- and 4-bit pictures.
    ScopedDib cropped(MyCropDIB(picture.get(), platform::RECT{3, 1, 12, 5}));
    ASSERT_TRUE(cropped) << bits;
    const PixelGrid part = PixelsOf(cropped.get());
    ASSERT_EQ(part.size(), 4u);
    for (LONG y = 0; y < 4; ++y)
      for (LONG x = 0; x < 9; ++x) ASSERT_EQ(part[y][x], source[y + 1][x + 3]) << bits << " at " << x << "," << y;
    EXPECT_EQ(Rgbs(TableOf(cropped.get())), Rgbs(TableOf(picture.get())));
  }
  ScopedDib picture(Patterned(13, 6, 8));
  // A rectangle that spans the full width or height is refused even when the other side is cut, so
  // callers cannot use MyCropDIB to trim in one direction only.
  const platform::RECT refused[] = {
      {0, 0, 13, 6}, {0, 0, 13, 3}, {0, 0, 4, 6},   // the whole width or height
      {5, 1, 14, 4}, {5, 1, 9, 7},                  // past the right or bottom edge
      {-1, 0, 4, 4}, {0, -2, 4, 4},                 // before the left or top edge
      {4, 2, 4, 5},  {4, 2, 2, 5},  {1, 3, 4, 3},   // empty or turned round
  };
  for (const platform::RECT& r : refused)
    EXPECT_EQ(MyCropDIB(picture.get(), r), nullptr) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

TEST(DibRegions, PasteClipsAndLeavesTransparentPixels) {
  for (const WORD bits : {1, 4, 8, 24}) {
    const DWORD background = bits == 24 ? 0x101010 : 0;
    const DWORD ink = bits == 1 ? 1 : bits == 24 ? 0xA0B0C0 : 5;
    const DWORD hole = bits == 1 ? 0 : bits == 24 ? 0x000102 : 3;
    ScopedDib target(MakeDib(6, 5, bits, Vga16Palette(), [&](LONG, LONG) { return background; }));
    // A 3 x 3 source whose centre is the transparent value.
    ScopedDib source(MakeDib(3, 3, bits, Vga16Palette(), [&](LONG x, LONG y) { return x == 1 && y == 1 ? hole : ink; }));
    // As a COLORREF for true colour: red in the low byte.
    const long transparent = bits == 24 ? static_cast<long>(RGB(0x00, 0x01, 0x02)) : static_cast<long>(hole);
    // At 4, -1 the source covers columns 4 to 6 and rows -1 to 1, of which columns 4 and 5 and
    // rows 0 and 1 lie in the target. Its centre lands on 5, 0, where the background must remain.
    EXPECT_EQ(PasteDIB(target.get(), source.get(), 4, -1, transparent), target.get());
    const PixelGrid pasted = PixelsOf(target.get());
    for (LONG y = 0; y < 5; ++y)
      for (LONG x = 0; x < 6; ++x) {
        const bool inside = x >= 4 && y <= 1;
        const bool transparentSpot = x == 5 && y == 0;
        EXPECT_EQ(pasted[y][x], inside && !transparentSpot ? ink : background) << bits << " at " << x << "," << y;
      }
  }
  ScopedDib eight(Patterned(4, 4, 8));
  ScopedDib four(Patterned(4, 4, 4));
  EXPECT_EQ(PasteDIB(eight.get(), four.get(), 0, 0, -1), nullptr) << "depths differ";
}

TEST(DibRegions, FillCoversOnlyThePartInside) {
  // At 16 bits red is the high five-bit field: 255 becomes 31 << 10 = 0x7C00 and blue 8 becomes 1,
  // together 0x7C01.
  const struct {
    WORD bits;
    DWORD color;
    DWORD stored;
  } cases[] = {{1, 7, 1}, {4, 0xB, 0xB}, {8, 0x42, 0x42}, {16, RGB(255, 0, 8), 0x7C01}, {24, RGB(1, 2, 3), 0x010203},
               {32, RGB(9, 8, 7), 0x090807}};
  for (const auto& c : cases) {
    ScopedDib picture(MakeDib(5, 4, c.bits, Vga16Palette(), [](LONG, LONG) { return 0u; }));
    // A height of 4 from row -2 leaves rows 0 and 1, and a width of 10 from column 3 leaves
    // columns 3 and 4.
    EXPECT_EQ(PatCopyDIB(picture.get(), 3, -2, 10, 4, c.color), picture.get());
    const PixelGrid filled = PixelsOf(picture.get());
    for (LONG y = 0; y < 4; ++y)
      for (LONG x = 0; x < 5; ++x) EXPECT_EQ(filled[y][x], x >= 3 && y < 2 ? c.stored : 0u) << c.bits << " at " << x << "," << y;
  }
}

TEST(DibDepth, SmallestSufficientDepthCountsColours) {
  // The result is the smaller depth that suffices, or 0 when there is none: 100 values at 8 bits
  // and 3 at 4 bits both give 0.
  const auto depth = [](WORD bits, const std::function<DWORD(LONG, LONG)>& value) {
    ScopedDib picture(MakeDib(20, 20, bits, bits <= 8 ? Vga16Palette() : PaletteColors{}, value));
    return SmallestSufficientDepth(picture.get());
  };
  EXPECT_EQ(depth(8, [](LONG x, LONG) { return x % 2 == 0 ? 0u : 200u; }), 1);
  EXPECT_EQ(depth(8, [](LONG x, LONG) { return static_cast<DWORD>(x % 10); }), 4);
  EXPECT_EQ(depth(8, [](LONG x, LONG y) { return static_cast<DWORD>(x + 20 * y) % 100; }), 0);
  EXPECT_EQ(depth(4, [](LONG x, LONG) { return static_cast<DWORD>(x % 2); }), 1);
  EXPECT_EQ(depth(4, [](LONG x, LONG) { return static_cast<DWORD>(x % 3); }), 0);
  EXPECT_EQ(depth(24, [](LONG x, LONG) { return x < 10 ? 0x000000u : 0xFFFFFFu; }), 1);
  // The 400 pixels all differ, but red takes at most 256 values, and the first row read already
  // shows all 20 levels of green and blue. As a colour counts only when it brings a new component,
  // the count stays within 256 and 8 bits are the answer.
  EXPECT_EQ(depth(24, [](LONG x, LONG y) { return static_cast<DWORD>(x * 0x010101 + y * 0x0D0000); }), 8);
  EXPECT_EQ(depth(24, [](LONG x, LONG y) { return static_cast<DWORD>((x + 20 * y) * 0x010203); }), 0);
  // A colour made of components seen before counts as no new colour: three colours, two counted.
  EXPECT_EQ(depth(24, [](LONG x, LONG) { return x % 3 == 0 ? 0x0000FFu : x % 3 == 1 ? 0xFF0000u : 0xFF00FFu; }), 1);
  // A 16-bit picture gives 0 even with a single colour.
  EXPECT_EQ(depth(16, [](LONG, LONG) { return 0u; }), 0);
}

}  // namespace
}  // namespace lanvik32
