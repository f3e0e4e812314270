// Excel cells drawn off-screen and read back by pixels: the palette and its PALETTE record,
// fills, borders by style, a text that spills over its empty neighbour, red for a negative value,
// and the fonts of the FONT records.
#include <gtest/gtest.h>

#include <string>

#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"
#include "lanvik32/sheets/excel_cell_drawing.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"

namespace lanvik32 {
namespace {

using platform::COLORREF;
using platform::RGB;

std::string Word(unsigned value) { return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)}; }

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// A white 32-bit canvas on a memory DC.
class Canvas {
 public:
  Canvas(int width, int height) : dc_(platform::CreateCompatibleDC(nullptr)) {
    platform::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(platform::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = platform::CreateDIBSection(dc_, &info, platform::DIB_RGB_COLORS, &bits, nullptr, 0);
    previous_ = platform::SelectObject(dc_, bitmap_);
    platform::PatBlt(dc_, 0, 0, width, height, platform::WHITENESS);
  }
  ~Canvas() {
    platform::SelectObject(dc_, previous_);
    platform::DeleteObject(bitmap_);
    platform::DeleteDC(dc_);
  }
  platform::HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return platform::GetPixel(dc_, x, y) & 0xFFFFFF; }
  // True when some pixel of the row span differs from white.
  bool InkBetween(int left, int right, int top, int bottom) const {
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        if (At(x, y) != kWhite) return true;
      }
    }
    return false;
  }

 private:
  platform::HDC dc_;
  platform::HBITMAP bitmap_ = nullptr;
  platform::HGDIOBJ previous_ = nullptr;
};

ExcelCellLook PlainLook() {
  ExcelCellLook look;
  platform::SetFaceName(look.font.font, "DejaVu Sans");
  look.font.font.lfHeight = -12;
  look.font.font.lfWeight = platform::FW_NORMAL;
  return look;
}

TEST(ExcelPalette, DefaultColoursAndThePaletteRecordFromEntryEight) {
  ASSERT_NE(LANVIK32Init(nullptr), nullptr);
  ExcelPalette palette = CreateDefaultPalette();
  EXPECT_EQ(palette.Colour(10), kRed);
  EXPECT_EQ(palette.Colour(63), RGB(0x42, 0x42, 0x42));
  EXPECT_EQ(palette.Colour(64), std::nullopt);
  // Two colours: entry 8 becomes the record's first, and the palette ends after them.
  palette.Apply(Word(2) + std::string("\x10\x20\x30\x00\x40\x50\x60\x00", 8));
  EXPECT_EQ(palette.Colour(8), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(palette.Colour(9), RGB(0x40, 0x50, 0x60));
  EXPECT_EQ(palette.Colour(10), std::nullopt);
  // A count past the record, or past 56 colours, takes only what is there and fits.
  palette.Apply(Word(500) + std::string(4 * 60, '\x7F'));
  EXPECT_EQ(palette.Count(), kExcelPaletteSize);
  palette.Apply(Word(30) + std::string(4, '\x01'));
  EXPECT_EQ(palette.Count(), kExcelPaletteFixed + 1);
  EXPECT_NE(SettingsBlock()->DisplayPalette, nullptr);
}

TEST(ExcelCellBox, FillsAndBordersByStyleAroundTheCell) {
  const ExcelPalette palette;
  Canvas canvas(120, 60);
  ExcelCellLook look = PlainLook();
  look.fill = palette.Colour(12);  // blue
  look.borderStyle[kBorderBottom] = 1;
  look.borderColour[kBorderBottom] = 10;  // red
  look.borderStyle[kBorderRight] = 5;     // thick: three pixels
  look.borderColour[kBorderRight] = 8;
  RowSpill spill;
  const platform::RECT cell{10, 10, 49, 29};
  EXPECT_TRUE(DrawCellBox(canvas.dc(), look, palette, "", cell, spill));
  EXPECT_EQ(canvas.At(20, 20), kBlue);
  EXPECT_EQ(canvas.At(48, 29), kBlue);    // bottom inclusive (the thick right border covers 49 to 51)
  EXPECT_EQ(canvas.At(30, 30), kRed);     // bottom border one pixel below
  EXPECT_EQ(canvas.At(50, 20), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(30, 9), kWhite);    // no top border
  EXPECT_EQ(canvas.At(9, 20), kWhite);    // no left border
  EXPECT_EQ(canvas.At(60, 20), kWhite);
}

TEST(ExcelCellBox, LongTextCoversItsEmptyNeighbourAndKeepsItsLeftBorderAway) {
  const ExcelPalette palette;
  Canvas canvas(300, 40);
  ExcelCellLook look = PlainLook();
  look.fill = palette.Colour(13);  // yellow, painted under the overflow too
  RowSpill spill;
  ASSERT_TRUE(DrawCellBox(canvas.dc(), look, palette, "a text much wider than its cell", {10, 10, 39, 29}, spill));
  ASSERT_TRUE(spill.textRight.has_value());
  EXPECT_GT(*spill.textRight, 100);
  EXPECT_EQ(canvas.At(80, 11), RGB(255, 255, 0));
  // The empty neighbour with a left border and a fill: neither paints over the text.
  ExcelCellLook neighbour = PlainLook();
  neighbour.fill = palette.Colour(11);  // green
  neighbour.borderStyle[kBorderLeft] = 1;
  DrawCellBox(canvas.dc(), neighbour, palette, "", {41, 10, 70, 29}, spill);
  EXPECT_EQ(canvas.At(40, 11), RGB(255, 255, 0));
  EXPECT_NE(canvas.At(60, 11), RGB(0, 255, 0));
}

TEST(ExcelCellBox, AlignmentAndTheRedOfANegativeValue) {
  const ExcelPalette palette;
  Canvas canvas(200, 40);
  ExcelCellLook look = PlainLook();
  look.horizontalAlignment = 3;
  look.red = true;
  RowSpill spill;
  ASSERT_TRUE(DrawCellBox(canvas.dc(), look, palette, "-42", {10, 5, 109, 34}, spill));
  // Right-aligned: ink only in the cell's right part, and pure red.
  EXPECT_FALSE(canvas.InkBetween(10, 70, 5, 34));
  bool red = false;
  for (int x = 70; x <= 109 && !red; ++x) {
    for (int y = 5; y <= 34 && !red; ++y) red = canvas.At(x, y) == kRed;
  }
  EXPECT_TRUE(red);
}

TEST(ExcelCellBox, RichTextDrawsEachRunInItsOwnFontAndColour) {
  const ExcelPalette palette;
  Canvas canvas(300, 40);
  ExcelCellLook look = PlainLook();
  ResolvedFont red = look.font;
  red.colour = kRed;
  red.font.lfWeight = platform::FW_BOLD;
  look.runs.emplace_back(5, red);  // "plain" then "RED"
  RowSpill spill;
  ASSERT_TRUE(DrawCellBox(canvas.dc(), look, palette, "plainRED", {10, 5, 209, 34}, spill));
  int lastBlack = -1;
  int firstRed = -1;
  for (int x = 10; x <= 209; ++x) {
    for (int y = 5; y <= 34; ++y) {
      const COLORREF pixel = canvas.At(x, y);
      if (pixel == RGB(0, 0, 0)) lastBlack = x;
      if (pixel == kRed && firstRed < 0) firstRed = x;
    }
  }
  ASSERT_GE(lastBlack, 0);
  ASSERT_GE(firstRed, 0);
  EXPECT_LT(lastBlack, firstRed) << "the plain stretch comes first";
  ASSERT_TRUE(spill.textRight.has_value());
  EXPECT_GT(*spill.textRight, firstRed);
}

TEST(ExcelFonts, FontRecordsGiveHeightWeightStyleFaceAndColour) {
  // BIFF5 FONT records: height, options, colour, weight, escapement, underline, family, charset,
  // reserved, then the face as a length byte and characters. Index 4 does not exist.
  const auto font = [](unsigned twips, unsigned options, unsigned colour, unsigned weight, unsigned underline,
                       const std::string& face) {
    std::string data = Word(twips) + Word(options) + Word(colour) + Word(weight) + Word(0) +
                       static_cast<char>(underline) + std::string(3, '\0') + static_cast<char>(face.size()) + face;
    return Word(0x0031) + Word(data.size()) + data;
  };
  std::string image = font(200, 0, 0x7FFF, 400, 0, "Arial");
  const std::size_t first = 0;
  for (int i = 0; i < 3; ++i) image += font(200, 0, 8, 400, 0, "Arial");
  image += font(480, 2 | 8, 10, 700, 1, "Courier New");  // index 5
  WorkbookGlobals globals;
  globals.kind = kBiff5Workbook;
  globals.firstFont = first;
  const ExcelPalette palette;
  const ResolvedFont plain = ResolveFont(image, globals, palette, 0, 96, 1440);
  EXPECT_EQ(plain.font.lfHeight, 1 - 13);
  EXPECT_EQ(plain.font.lfWeight, platform::FW_NORMAL);
  EXPECT_STREQ(plain.font.lfFaceName, "Arial");
  EXPECT_EQ(plain.colour, RGB(0, 0, 0));  // the window text colour lies beyond the palette
  const ResolvedFont fifth = ResolveFont(image, globals, palette, 5, 96, 1440);
  EXPECT_EQ(fifth.font.lfHeight, 1 - 32);
  EXPECT_EQ(fifth.font.lfWeight, platform::FW_BOLD);
  EXPECT_EQ(fifth.font.lfItalic, 1);
  EXPECT_EQ(fifth.font.lfStrikeOut, 1);
  EXPECT_EQ(fifth.font.lfUnderline, 1);
  EXPECT_STREQ(fifth.font.lfFaceName, "Courier New");
  EXPECT_EQ(fifth.colour, kRed);
  // Past the run of FONT records: the zeroed default.
  EXPECT_STREQ(ResolveFont(image, globals, palette, 9, 96, 1440).font.lfFaceName, "");
}

TEST(ExcelBorders, StylesMakeTheirPensAndUnknownOnesNone) {
  const ExcelPalette palette;
  const struct {
    int style;
    int penStyle;
    int width;
  } cases[] = {{1, platform::PS_SOLID, 1}, {2, platform::PS_SOLID, 2}, {3, platform::PS_DASH, 1},
               {4, platform::PS_DASH, 1},  {5, platform::PS_SOLID, 3}, {6, platform::PS_SOLID, 1},
               {7, platform::PS_DOT, 1}};
  for (const auto& c : cases) {
    platform::HPEN pen = CreateBorderPen(c.style, 10, palette);
    ASSERT_NE(pen, nullptr) << c.style;
    platform::LOGPEN logPen{};
    platform::GetObject(pen, sizeof logPen, &logPen);
    EXPECT_EQ(static_cast<int>(logPen.lopnStyle), c.penStyle) << c.style;
    EXPECT_EQ(logPen.lopnWidth.x, c.width) << c.style;
    EXPECT_EQ(logPen.lopnColor, kRed) << c.style;
    platform::DeleteObject(pen);
  }
  EXPECT_EQ(CreateBorderPen(0, 10, palette), nullptr);
  EXPECT_EQ(CreateBorderPen(8, 10, palette), nullptr);
}

}  // namespace
}  // namespace lanvik32
