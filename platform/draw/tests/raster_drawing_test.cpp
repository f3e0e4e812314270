// Pixel probes of shapes, raster operations, fill modes, mapping and saved states.
#include <gtest/gtest.h>

#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/palettes.h"
#include "platform/draw/regions.h"
#include "platform/draw/tests/drawing_test_canvas.h"

namespace platform::draw {
namespace {

TEST(RasterDrawing, NotFrameDrawnTwiceRestoresEveryPixel) {
  Canvas canvas(60, 40);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT left{0, 0, 30, 40};
  FillRect(canvas.dc(), &left, red);
  const std::vector<std::uint32_t> before = canvas.Snapshot();
  const HPEN thick = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  SelectObject(canvas.dc(), thick);
  SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
  SetROP2(canvas.dc(), R2_NOT);
  const auto frame = [&] {
    MoveToEx(canvas.dc(), 10, 10, nullptr);
    LineTo(canvas.dc(), 50, 10);
    LineTo(canvas.dc(), 50, 30);
    LineTo(canvas.dc(), 10, 30);
    LineTo(canvas.dc(), 10, 10);
  };
  frame();
  EXPECT_NE(canvas.Snapshot(), before);
  EXPECT_EQ(canvas.At(20, 10), 0x00FFFFu) << "red under the frame inverts to cyan";
  EXPECT_EQ(canvas.At(40, 10), kBlack) << "white under the frame inverts to black";
  frame();
  EXPECT_EQ(canvas.Snapshot(), before);
  DeleteObject(thick);
  DeleteObject(red);
}

TEST(RasterDrawing, PatternAndKeepsGridLinesAndTintsWhiteCells) {
  Canvas canvas(40, 40);
  for (int i = 0; i < 40; i += 10) {
    MoveToEx(canvas.dc(), i, 0, nullptr);
    LineTo(canvas.dc(), i, 40);
    MoveToEx(canvas.dc(), 0, i, nullptr);
    LineTo(canvas.dc(), 40, i);
  }
  const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(canvas.dc(), blue);
  PatBlt(canvas.dc(), 0, 0, 40, 40, PATAND);
  EXPECT_EQ(canvas.At(10, 5), kBlack);
  EXPECT_EQ(canvas.At(5, 20), kBlack);
  EXPECT_EQ(canvas.At(5, 5), kBlue);
  EXPECT_EQ(canvas.At(35, 35), kBlue);
  DeleteObject(blue);
}

TEST(RasterDrawing, StarCentreFollowsTheFillMode) {
  const POINT star[] = {{50, 5}, {79, 95}, {2, 40}, {98, 40}, {21, 95}};
  const struct {
    int mode;
    std::uint32_t centre;
  } cases[] = {{ALTERNATE, kWhite}, {WINDING, kRed}};
  for (const auto& c : cases) {
    Canvas canvas(100, 100);
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(canvas.dc(), red);
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    SetPolyFillMode(canvas.dc(), c.mode);
    Polygon(canvas.dc(), star, 5);
    EXPECT_EQ(canvas.At(50, 55), c.centre) << "mode " << c.mode;
    EXPECT_EQ(canvas.At(50, 20), kRed) << "a point of the star";
    DeleteObject(red);
  }
}

TEST(RasterDrawing, QuarterPieFillsOnlyItsQuadrant) {
  Canvas canvas(100, 100);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(canvas.dc(), red);
  SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  // From the radial to the right counter-clockwise to the radial upwards: the top-right quarter.
  Pie(canvas.dc(), 0, 0, 100, 100, 100, 50, 50, 0);
  EXPECT_EQ(canvas.At(70, 30), kRed);
  EXPECT_EQ(canvas.At(30, 30), kWhite);
  EXPECT_EQ(canvas.At(30, 70), kWhite);
  EXPECT_EQ(canvas.At(70, 70), kWhite);
  EXPECT_EQ(canvas.At(98, 2), kWhite) << "outside the circle";
  DeleteObject(red);
}

TEST(RasterDrawing, RectangleCoversItsBoxWithoutRightAndBottomEdge) {
  Canvas canvas(20, 20);
  SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
  Rectangle(canvas.dc(), 2, 2, 10, 10);
  EXPECT_EQ(canvas.At(2, 2), kBlack);
  EXPECT_EQ(canvas.At(9, 9), kBlack);
  EXPECT_EQ(canvas.At(10, 9), kWhite);
  EXPECT_EQ(canvas.At(9, 10), kWhite);
  EXPECT_EQ(canvas.Count(kBlack), 64);
}

TEST(RasterDrawing, ClippingLeavesOutsidePixelsUntouched) {
  Canvas canvas(40, 40);
  const std::vector<std::uint32_t> before = canvas.Snapshot();
  const HRGN region = CreateEllipticRgn(10, 10, 30, 30);
  SelectClipRgn(canvas.dc(), region);
  ExcludeClipRect(canvas.dc(), 18, 18, 22, 22);
  SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
  PatBlt(canvas.dc(), 0, 0, 40, 40, PATCOPY);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool inside = PtInRegion(region, x, y) && !(x >= 18 && x < 22 && y >= 18 && y < 22);
      ASSERT_EQ(canvas.At(x, y), inside ? kBlack : before[y * 40 + x]) << x << "," << y;
    }
  }
  DeleteObject(region);
}

TEST(Mapping, ModesMapPointsAsTheirExtentsSay) {
  Canvas canvas(10, 10);
  const HDC dc = canvas.dc();
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1000, 500, nullptr);
  SetViewportExtEx(dc, 400, 200, nullptr);
  POINT p{500, 250};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 200);
  EXPECT_EQ(p.y, 100);
  DPtoLP(dc, &p, 1);
  EXPECT_EQ(p.x, 500);

  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, 1000, 500, nullptr);
  SetViewportExtEx(dc, 400, 400, nullptr);
  SIZE viewport;
  GetViewportExtEx(dc, &viewport);
  EXPECT_EQ(viewport.cx, 400);
  EXPECT_EQ(viewport.cy, 200) << "one unit stays equally long on both axes";

  SetMapMode(dc, MM_TWIPS);
  POINT inch{1440, -1440};
  LPtoDP(dc, &inch, 1);
  EXPECT_EQ(inch.x, 96);
  EXPECT_EQ(inch.y, 96) << "y grows upwards";
}

TEST(SavedState, RestoreDcBringsBackMappingPenAndClip) {
  Canvas canvas(40, 40);
  const HDC dc = canvas.dc();
  const HGDIOBJ originalPen = GetCurrentObject(dc, OBJ_PEN);
  SaveDC(dc);
  const HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(dc, red);
  SetMapMode(dc, MM_TWIPS);
  IntersectClipRect(dc, 0, 0, 150, -150);
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), originalPen);
  GetClipBox(dc, &box);
  EXPECT_EQ(box.right, 40);
  EXPECT_EQ(box.bottom, 40);
  EXPECT_FALSE(RestoreDC(dc, -1)) << "nothing left to restore";
  DeleteObject(red);
}

TEST(Palettes, PaletteRgbPaintsTheEntrysExactColour) {
  Canvas canvas(10, 10);
  std::vector<BYTE> block(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  auto* logPalette = reinterpret_cast<LOGPALETTE*>(block.data());
  logPalette->palVersion = 0x300;
  logPalette->palNumEntries = 2;
  logPalette->palPalEntry[0] = PALETTEENTRY{10, 20, 30, 0};
  logPalette->palPalEntry[1] = PALETTEENTRY{200, 100, 50, 0};
  const HPALETTE palette = CreatePalette(logPalette);
  SelectPalette(canvas.dc(), palette, FALSE);
  EXPECT_EQ(RealizePalette(canvas.dc()), 0u) << "a true-colour device maps nothing";
  const HBRUSH near = CreateSolidBrush(PALETTERGB(190, 110, 60));
  const RECT r{0, 0, 5, 10};
  FillRect(canvas.dc(), &r, near);
  EXPECT_EQ(canvas.At(2, 2), 0xC86432u);
  EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(12, 18, 33)), 0u);
  DeleteObject(near);
  DeleteObject(palette);
}

}  // namespace
}  // namespace platform::draw
