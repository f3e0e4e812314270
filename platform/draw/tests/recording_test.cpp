// Recording contexts: a recording played into a context draws what the same calls draw
// directly, and leaves the context as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/fonts.h"
#include "platform/draw/recording.h"
#include "platform/draw/regions.h"
#include "platform/draw/tests/drawing_test_canvas.h"
#include "platform/draw/text_output.h"

namespace platform::draw {
namespace {

// One scene over most kinds of records: mapping, saved states, clipping, objects of every kind,
// shapes, text, blits and pixels.
void DrawScene(HDC dc) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 200, 100, nullptr);
  SetViewportExtEx(dc, 160, 80, nullptr);
  SetViewportOrgEx(dc, 5, 5, nullptr);

  const HPEN dashed = CreatePen(PS_DASH, 1, RGB(0, 0, 200));
  const HPEN thick = CreatePen(PS_SOLID, 4, RGB(0, 120, 0));
  const HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 0, 0));
  const HBRUSH solid = CreateSolidBrush(RGB(250, 200, 0));
  const HFONT font = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_TT_ONLY_PRECIS, 0, 0, 0,
                                "Liberation Sans");

  SaveDC(dc);
  SelectObject(dc, dashed);
  SelectObject(dc, hatch);
  SetBkColor(dc, RGB(220, 220, 255));
  Rectangle(dc, 0, 0, 90, 60);
  SelectObject(dc, thick);
  SelectObject(dc, solid);
  const POINT triangle[] = {{100, 10}, {190, 10}, {145, 90}};
  Polygon(dc, triangle, 3);
  RestoreDC(dc, -1);

  SaveDC(dc);
  IntersectClipRect(dc, 10, 60, 120, 100);
  SelectObject(dc, solid);
  Ellipse(dc, 0, 50, 140, 110);
  Pie(dc, 120, 50, 200, 110, 200, 80, 160, 50);
  RestoreDC(dc, -1);

  SetROP2(dc, R2_NOT);
  MoveToEx(dc, 0, 95, nullptr);
  LineTo(dc, 200, 95);
  SetROP2(dc, R2_COPYPEN);

  SelectObject(dc, font);
  SetTextColor(dc, RGB(90, 0, 90));
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 20, 20, "Saved", -1);
  const int advances[] = {15, 20, 15};
  ExtTextOut(dc, 20, 40, 0, nullptr, "Set", 3, advances);
  RECT box{100, 60, 200, 90};
  DrawText(dc, "&Restore all", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);

  std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + 2 * 2 * 4);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  *header = BITMAPINFOHEADER{};
  header->biWidth = 2;
  header->biHeight = 2;
  header->biBitCount = 32;
  const std::uint32_t pixels[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
  std::memcpy(dib.data() + sizeof(BITMAPINFOHEADER), pixels, sizeof pixels);
  StretchDIBits(dc, 150, 0, 40, 20, 0, 0, 2, 2, dib.data() + sizeof(BITMAPINFOHEADER),
                reinterpret_cast<BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, SRCCOPY);
  PatBlt(dc, 0, 70, 20, 10, DSTINVERT);
  SetPixel(dc, 195, 95, RGB(1, 2, 3));

  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(dashed);
  DeleteObject(thick);
  DeleteObject(hatch);
  DeleteObject(solid);
  DeleteObject(font);
}

TEST(Recording, PlayedRecordingEqualsDirectDrawing) {
  Canvas direct(180, 100), played(180, 100);
  DrawScene(direct.dc());

  const HDC recorder = CreateMetaFile(nullptr);
  ASSERT_NE(recorder, nullptr);
  DrawScene(recorder);
  const HMETAFILE recording = CloseMetaFile(recorder);
  ASSERT_NE(recording, nullptr);
  EXPECT_FALSE(MetaFileRecords(recording).empty());

  const HGDIOBJ pen = GetCurrentObject(played.dc(), OBJ_PEN);
  ASSERT_TRUE(PlayMetaFile(played.dc(), recording));
  EXPECT_NE(played.Count(kWhite), 180 * 100) << "the recording drew";
  const std::vector<std::uint32_t> want = direct.Snapshot(), got = played.Snapshot();
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 180; ++x) {
      ASSERT_EQ(got[y * 180 + x], want[y * 180 + x]) << x << "," << y;
    }
  }
  EXPECT_EQ(GetMapMode(played.dc()), MM_TEXT) << "playing leaves the context as it was";
  EXPECT_EQ(GetCurrentObject(played.dc(), OBJ_PEN), pen);

  EXPECT_TRUE(PlayMetaFile(played.dc(), recording)) << "playing does not use the records up";
  EXPECT_TRUE(DeleteMetaFile(recording));
  EXPECT_FALSE(PlayMetaFile(played.dc(), recording));
}

}  // namespace
}  // namespace platform::draw
