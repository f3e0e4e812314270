// Text output measured on pixels: DrawText's wrapped heights, ellipses that stay inside their
// rectangle and prefix underlines; ExtTextOut's character advances. Fonts are pinned to the
// installed Liberation family.
#include <gtest/gtest.h>

#include <string>

#include "platform/draw/fonts.h"
#include "platform/draw/tests/drawing_test_canvas.h"
#include "platform/draw/text_output.h"

namespace platform::draw {
namespace {

class DrawTextTest : public testing::Test {
 protected:
  void SetUp() override {
    font_ = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_ONLY_PRECIS, 0, 0, 0, "Liberation Sans");
    ASSERT_NE(font_, nullptr);
  }
  void TearDown() override { DeleteObject(font_); }

  // A canvas with the font selected and a transparent background.
  void Prepare(Canvas& canvas) const {
    SelectObject(canvas.dc(), font_);
    SetBkMode(canvas.dc(), TRANSPARENT);
  }
  static int Width(HDC dc, const std::string& text) {
    SIZE size;
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  }
  // Columns and rows of the box around every pixel that is not white; empty when none is.
  static RECT Ink(const Canvas& canvas) {
    RECT box{canvas.width(), canvas.height(), 0, 0};
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        if (canvas.At(x, y) == kWhite) continue;
        box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                   std::max<LONG>(box.bottom, y + 1)};
      }
    }
    return box;
  }

  HFONT font_ = nullptr;
};

TEST_F(DrawTextTest, WordBreakMeasuresLinesTimesTextHeight) {
  Canvas canvas(300, 200);
  Prepare(canvas);
  TEXTMETRIC metrics;
  ASSERT_TRUE(GetTextMetrics(canvas.dc(), &metrics));
  // Each word fits the width, no two of them do: three lines.
  const int wordWidth = Width(canvas.dc(), "Archive");
  ASSERT_GT(Width(canvas.dc(), "Archive Archive"), wordWidth + 10);
  const std::string text = "Archive Archive Archive";
  RECT rect{10, 20, 10 + wordWidth + 10, 20};
  const int height = DrawText(canvas.dc(), text.c_str(), -1, &rect, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(height, 3 * metrics.tmHeight);
  EXPECT_EQ(rect.bottom - rect.top, 3 * metrics.tmHeight);
  EXPECT_EQ(rect.right - rect.left, wordWidth);
  EXPECT_EQ(canvas.Count(kWhite), 300 * 200) << "measuring draws nothing";

  // A prefix takes no room: "&Go Go" fits where "Go Go" does.
  RECT prefixed{10, 20, 10 + Width(canvas.dc(), "Go Go"), 20};
  EXPECT_EQ(DrawText(canvas.dc(), "&Go Go", -1, &prefixed, DT_CALCRECT | DT_WORDBREAK), metrics.tmHeight);

  // Drawn, the lines stay inside the measured rectangle.
  DrawText(canvas.dc(), text.c_str(), -1, &rect, DT_WORDBREAK | DT_NOCLIP);
  const RECT ink = Ink(canvas);
  EXPECT_GE(ink.left, rect.left);
  EXPECT_LE(ink.right, rect.right + 1);
  EXPECT_GE(ink.top, rect.top);
  EXPECT_LE(ink.bottom, rect.bottom);
  EXPECT_GT(ink.bottom, rect.top + 2 * metrics.tmHeight) << "the third line is drawn";
}

TEST_F(DrawTextTest, EndEllipsisKeepsTheTextInsideItsRectangle) {
  const std::string text = "C:\\Users\\ann\\Documents\\Quarterly backup of everything.zip";
  for (UINT ellipsis : {DT_END_ELLIPSIS, DT_WORD_ELLIPSIS}) {
    Canvas canvas(400, 40);
    Prepare(canvas);
    RECT rect{10, 10, 150, 30};
    ASSERT_GT(Width(canvas.dc(), text), 140);
    // Without clipping, only the ellipsis keeps the text inside.
    DrawText(canvas.dc(), text.c_str(), -1, &rect, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX | ellipsis);
    const RECT ink = Ink(canvas);
    EXPECT_LE(ink.right, rect.right) << "format " << ellipsis;
    EXPECT_GT(ink.right, rect.right - Width(canvas.dc(), "W...") - 4) << "the line is cut near the edge, not short of it";
  }
}

TEST_F(DrawTextTest, AmpersandUnderlinesUnlessNoPrefix) {
  Canvas prefixed(200, 40), hidden(200, 40), plain(200, 40), literal(200, 40);
  for (Canvas* canvas : {&prefixed, &hidden, &plain, &literal}) Prepare(*canvas);
  RECT rect{10, 5, 190, 35};
  DrawText(prefixed.dc(), "&Backup", -1, &rect, DT_SINGLELINE);
  DrawText(hidden.dc(), "&Backup", -1, &rect, DT_SINGLELINE | DT_HIDEPREFIX);
  DrawText(plain.dc(), "Backup", -1, &rect, DT_SINGLELINE | DT_NOPREFIX);
  DrawText(literal.dc(), "&Backup", -1, &rect, DT_SINGLELINE | DT_NOPREFIX);

  EXPECT_EQ(hidden.Snapshot(), plain.Snapshot()) << "a hidden prefix only goes";
  EXPECT_NE(literal.Snapshot(), plain.Snapshot()) << "without prefixes the ampersand shows";
  // The mark underlines the first character only: the extra ink lies below the baseline,
  // under the "B".
  TEXTMETRIC metrics;
  GetTextMetrics(plain.dc(), &metrics);
  const int baseline = rect.top + metrics.tmAscent;
  const int letterWidth = Width(plain.dc(), "B");
  int extra = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (prefixed.At(x, y) == plain.At(x, y)) continue;
      ++extra;
      EXPECT_GE(y, baseline) << x << "," << y;
      EXPECT_LT(x, rect.left + letterWidth + 1) << x << "," << y;
    }
  }
  EXPECT_GE(extra, letterWidth / 2);
  RECT measured = rect;
  DrawText(plain.dc(), "&&Backup", -1, &measured, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(measured.right - measured.left, Width(plain.dc(), "&Backup")) << "a doubled ampersand shows one";
}

TEST_F(DrawTextTest, ExtTextOutPlacesEachCharacterAtItsAdvance) {
  Canvas spaced(120, 30), single(120, 30);
  Prepare(spaced);
  Prepare(single);
  const int advances[] = {30, 25, 40};
  ASSERT_TRUE(ExtTextOut(spaced.dc(), 5, 5, 0, nullptr, "AWA", 3, advances));
  TextOut(single.dc(), 5, 5, "A", 1);
  TextOut(single.dc(), 35, 5, "W", 1);
  TextOut(single.dc(), 60, 5, "A", 1);
  EXPECT_EQ(spaced.Snapshot(), single.Snapshot());

  // Right-aligned at 100, the run is as wide as its advances (95): it starts at 5.
  Canvas right(120, 30);
  Prepare(right);
  SetTextAlign(right.dc(), TA_RIGHT | TA_TOP);
  ExtTextOut(right.dc(), 100, 5, 0, nullptr, "AWA", 3, advances);
  EXPECT_EQ(right.Snapshot(), spaced.Snapshot());
}

TEST_F(DrawTextTest, AFontWidthSqueezesTheGlyphsAcross) {
  // The same text in the font at its natural width and at half its average character width:
  // measured and drawn about half as wide, as tall as before.
  const std::string text = "Squeezed text";
  Canvas natural(400, 40), narrow(400, 40);
  Prepare(natural);
  TEXTMETRIC metrics{};
  GetTextMetrics(natural.dc(), &metrics);
  const HFONT half = CreateFont(-16, metrics.tmAveCharWidth / 2, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                                OUT_TT_ONLY_PRECIS, 0, 0, 0, "Liberation Sans");
  SetBkMode(narrow.dc(), TRANSPARENT);
  SelectObject(narrow.dc(), half);
  const int full = Width(natural.dc(), text), squeezed = Width(narrow.dc(), text);
  EXPECT_NEAR(squeezed, full / 2, full / 10);
  TextOut(natural.dc(), 0, 5, text.c_str(), static_cast<int>(text.size()));
  TextOut(narrow.dc(), 0, 5, text.c_str(), static_cast<int>(text.size()));
  const RECT wide = Ink(natural), thin = Ink(narrow);
  EXPECT_NEAR(thin.right - thin.left, (wide.right - wide.left) / 2, full / 10);
  EXPECT_EQ(thin.bottom - thin.top, wide.bottom - wide.top);
  EXPECT_LE(thin.right, squeezed + 1);
  SelectObject(narrow.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(half);
}

}  // namespace
}  // namespace platform::draw
