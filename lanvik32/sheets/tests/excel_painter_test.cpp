// The Excel painter on a headless window's surface (pixel probes): the grid sized from the
// column and row records, fills and borders, hidden rows, columns and cells, the refusals, the
// text boxes and pictures of BIFF5 worksheets (read from hand-made OBJ and IMDATA records,
// damaged ones left out); and printing on a folder printer, read back with pdfinfo and pdftotext.
#include <filesystem>
#include <string>
#include <vector>

#include "lanvik32/image/metafile_writer.h"
#include "lanvik32/print/picture_printing.h"
#include "lanvik32/sheets/excel_exports.h"
#include "lanvik32/sheets/excel_object_drawing.h"
#include "lanvik32/sheets/excel_objects.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "lanvik32/sheets/tests/excel_test_workbooks.h"
#include "lanvik32/sheets/tests/sheet_test_support.h"
#include "platform/base/state_root.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/printing.h"
#include "platform/draw/recording.h"
#include "platform/draw/window_dc.h"
#include "platform/draw/window_surface.h"

namespace lanvik32 {
namespace {

using namespace excel_test;

constexpr int kPaneWidth = 600;
constexpr int kPaneHeight = 300;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kLightGrey = 0xC0C0C0;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;

// A BIFF5 XF with a solid fill of a palette index and a bottom border (style, colour index).
std::string FilledXf(unsigned fill, unsigned bottomStyle, unsigned bottomColour) {
  return Record(0x00E0, Word(0) + Word(0) + Word(0) + Word(0) + Word(fill) +
                            Word(1 | (bottomStyle << 6) | (bottomColour << 9)) + Word(0) + Word(0));
}

// COLINFO: columns first..last, width in 1/256 characters, hidden flag.
std::string ColumnInfo(unsigned first, unsigned last, unsigned chars, bool hidden) {
  return Record(0x007D, Word(first) + Word(last) + Word(chars * 256) + Word(0) + Word(hidden ? 1 : 0) + Word(0));
}

// ROW: height in twips, hidden flag.
std::string Row(unsigned row, unsigned twips, bool hidden) {
  return Record(0x0208, Word(row) + Word(0) + Word(10) + Word(twips) + std::string(4, '\0') + Word(hidden ? 0x20 : 0) +
                            Word(0));
}

struct Anchor {
  unsigned leftColumn, leftOffset, topRow, topOffset, rightColumn, rightOffset, bottomRow, bottomOffset;
};

// The common part of a BIFF5 OBJ record up to its fill and line: count, type, id, flags, the
// anchor, no macro, six unused bytes, back and fore colour, pattern, automatic fill, line colour,
// style, weight, automatic line, frame style.
std::string ObjHead(unsigned type, const Anchor& at, unsigned fill, unsigned line, unsigned lineStyle, unsigned frame) {
  std::string data = Dword(1) + Word(type) + Word(1) + Word(0);
  for (unsigned field : {at.leftColumn, at.leftOffset, at.topRow, at.topOffset, at.rightColumn, at.rightOffset,
                         at.bottomRow, at.bottomOffset}) {
    data += Word(field);
  }
  data += Word(0) + std::string(6, '\0');
  data += std::string{'\x01', static_cast<char>(fill), '\x01', '\0', static_cast<char>(line),
                      static_cast<char>(lineStyle), '\x01', '\0'};
  return data + Word(frame);
}

// A text box with a solid fill, its text and one run of font 0 (none when `text` is empty).
std::string TextBox(const Anchor& at, unsigned fill, unsigned line, const std::string& text, unsigned frame = 0) {
  const std::string runs = text.empty() ? std::string() : Word(0) + Word(0) + Dword(0);
  std::string data = ObjHead(6, at, fill, line, 0, frame) + Word(text.size()) + std::string(16, '\0') +
                     Word(runs.size()) + std::string(6, '\0');
  data += text + (text.size() % 2 != 0 ? std::string(1, '\0') : std::string()) + runs;
  return Record(0x005D, data);
}

// A Windows metafile whose window (0, 0)-(100, 100) is filled green.
std::string GreenMetafile() {
  const platform::HDC recorder = platform::CreateMetaFile(nullptr);
  platform::SetWindowOrgEx(recorder, 0, 0, nullptr);
  platform::SetWindowExtEx(recorder, 100, 100, nullptr);
  const platform::HBRUSH brush = platform::CreateSolidBrush(platform::RGB(0, 255, 0));
  platform::SelectObject(recorder, brush);
  platform::SelectObject(recorder, platform::GetStockObject(platform::NULL_PEN));
  platform::Rectangle(recorder, 0, 0, 101, 101);
  const platform::HMETAFILE metafile = platform::CloseMetaFile(recorder);
  platform::DeleteObject(brush);
  const auto bytes = WmfFileBytes(platform::MetaFileRecords(metafile));
  platform::DeleteMetaFile(metafile);
  return bytes.value_or(std::string());
}

// A picture OBJ, then its IMDATA (format, environment, length, a 16-bit picture header with
// MM_ANISOTROPIC, the metafile) split over a CONTINUE record; `overstated` bytes more in its length.
std::string Picture(const Anchor& at, unsigned format = 2, unsigned overstated = 0) {
  const std::string obj = Record(0x005D, ObjHead(8, at, 0, 0, 0, 0) + Word(format) + std::string(16, '\0'));
  const std::string picture = Word(8) + Word(0) + Word(0) + Word(0) + GreenMetafile();
  const std::string imdata = Word(format) + Word(1) + Dword(picture.size() + overstated) + picture;
  const std::size_t split = imdata.size() / 2;
  return obj + Record(0x007F, imdata.substr(0, split)) + Record(0x003C, imdata.substr(split));
}

std::vector<ExcelDrawingObject> ObjectsOf(const std::string& workbook) {
  const auto globals = ReadWorkbookGlobals(workbook, kBiff5Workbook);
  std::uint32_t count = 0;
  const auto location = LocateWorksheet(workbook, 0, count);
  if (!globals || !location) return {};
  const auto sheet = ReadWorksheet(workbook, *globals, location->bofPosition);
  return sheet ? ReadDrawingObjects(*sheet, *globals) : std::vector<ExcelDrawingObject>{};
}

TEST(ExcelObjects, TextBoxesAndMetafilePicturesAreReadAndDamagedOnesLeftOut) {
  const Anchor at{1, 512, 1, 128, 3, 0, 4, 0};
  const std::string box = TextBox(at, 5, 2, "Note", 1 | (12 << 2));
  const auto objects = ObjectsOf(Workbook({{"Objects", box + Picture(at)}}));
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].kind, ExcelObjectKind::kTextBox);
  EXPECT_EQ(objects[0].text, "Note");
  EXPECT_EQ(objects[0].anchor.leftOffset, 512);
  EXPECT_EQ(objects[0].anchor.topOffset, 128);
  EXPECT_TRUE(objects[0].solidFill);
  EXPECT_EQ(objects[0].fillColour, 5);
  EXPECT_TRUE(objects[0].rounded);
  EXPECT_EQ(objects[0].cornerSize, 12);
  EXPECT_EQ(objects[0].runs.size(), 1u);
  EXPECT_EQ(objects[1].kind, ExcelObjectKind::kPicture);
  EXPECT_EQ(objects[1].mapMode, 8);
  EXPECT_EQ(objects[1].metafile, GreenMetafile()) << "collected across its CONTINUE record";

  const struct {
    const char* what;
    std::string records;
  } damaged[] = {
      {"text longer than its record", Record(0x005D, box.substr(4, 44) + Word(500) + box.substr(50))},
      {"runs past the record", Record(0x005D, box.substr(4, 62) + Word(800) + box.substr(68))},
      {"a bitmap, not a metafile", Picture(at, 9)},
      {"a picture longer than its records", Picture(at, 2, 20)},
      {"a picture without its IMDATA", Record(0x005D, ObjHead(8, at, 0, 0, 0, 0) + Word(2))},
  };
  for (const auto& entry : damaged) {
    EXPECT_TRUE(ObjectsOf(Workbook({{"Objects", entry.records}})).empty()) << entry.what;
  }
}

class ExcelPainter : public SheetTest {
 protected:
  platform::HWND PaintedWindow(const std::string& path, int expected = 1, int sheet = 0) {
    const platform::HWND window = SheetWindow(401);
    platform::SetWindowSurfaceSize(window, kPaneWidth, kPaneHeight);
    PreviewState* state = FindPreviewState(window);
    state->PaneWidth = kPaneWidth;
    state->PaneHeight = kPaneHeight;
    state->ZoomStep = 1;
    state->SheetIndex = sheet;
    block_->ScreenPixelsPerInchY = 96;
    EXPECT_EQ(PreviewXLSFileW(window, path.c_str()), expected) << path;
    return window;
  }
  static std::uint32_t Pixel(platform::HWND window, int x, int y) {
    return platform::CopyWindowSurface(window, {x, y, x + 1, y + 1}).pixels.at(0);
  }
  static int InkIn(platform::HWND window, const platform::RECT& box) {
    int ink = 0;
    for (const std::uint32_t pixel : platform::CopyWindowSurface(window, box).pixels)
      ink += pixel != kWhite && pixel != kLightGrey ? 1 : 0;
    return ink;
  }
  static int Count(platform::HWND window, const platform::RECT& box, std::uint32_t colour) {
    int count = 0;
    for (const std::uint32_t pixel : platform::CopyWindowSurface(window, box).pixels) count += pixel == colour ? 1 : 0;
    return count;
  }
};

// Column A 12 characters, B hidden, C default; row 0 600 twips, row 1 hidden. A1 filled blue
// with a red bottom border, C1 a number, B1 and A2 hidden with the column and row, C3 a cell
// whose XF hides it.
std::string GridWorkbook() {
  const std::string body = Dimensions(3, 3) + ColumnInfo(0, 0, 12, false) + ColumnInfo(1, 1, 8, true) +
                           Row(0, 600, false) + Row(1, 300, true) + Label(0, 0, "", 3) + Number(0, 2, 42) +
                           Label(0, 1, "hidden column") + Label(1, 0, "hidden row") + Number(2, 2, 7, 1);
  return Workbook({{"Grid", body}}, Xf() + Xf(0, true) + Xf(2) + FilledXf(12, 1, 10));
}

TEST_F(ExcelPainter, GridComesFromColumnAndRowRecords) {
  const platform::HWND window = PaintedWindow(Put("grid.xls", GridWorkbook()));
  const PreviewState* state = FindPreviewState(window);
  EXPECT_EQ(state->SheetColumnCount, 3);
  EXPECT_EQ(state->SheetRowCount, 3);
  EXPECT_EQ(std::vector<std::int32_t>(state->SheetColumnEdges, state->SheetColumnEdges + 4),
            (std::vector<std::int32_t>{0, 12, 0, 22}));
  EXPECT_EQ(state->SheetRowEdges[2], 0);
  EXPECT_GT(state->SheetRowEdges[1], 600 - 1);
  platform::RECT a1;
  ASSERT_TRUE(GetCellRect(window, 0, 0, 0, &a1));
  EXPECT_EQ(a1.right - a1.left + 2, 12 * 9);
  EXPECT_EQ(a1.bottom - a1.top + 2, 600 * 96 / 1440 + 4);
  // The fill inside A1 and its red bottom border just below it.
  EXPECT_EQ(Pixel(window, a1.left + 3, a1.top + 3), 0x0000FFu);
  EXPECT_EQ(Pixel(window, a1.left + 3, a1.bottom + 1), 0xFF0000u);
  platform::RECT c1;
  ASSERT_TRUE(GetCellRect(window, 2, 0, 0, &c1));
  EXPECT_EQ(c1.left, a1.right + 2) << "hidden column B takes no space";
  EXPECT_GT(InkIn(window, c1), 5) << "the number 42";
  platform::RECT c3;
  ASSERT_TRUE(GetCellRect(window, 2, 2, 0, &c3));
  EXPECT_EQ(c3.top, a1.bottom + 2) << "hidden row 2 takes no space";
  EXPECT_EQ(InkIn(window, c3), 0) << "a cell whose XF hides it";
}

TEST_F(ExcelPainter, AFindHitIsFramedOnTheNextPaint) {
  const std::string path = Put("grid.xls", GridWorkbook());
  const platform::HWND window = PaintedWindow(path);
  PreviewState* state = FindPreviewState(window);
  FindText("42");
  state->SheetFindRow = 0;
  state->SheetFindColumn = 0;
  ASSERT_EQ(GetXLSPosition(window, path.c_str()), 1);
  EXPECT_EQ(state->SheetSelColumn, 2);
  EXPECT_EQ(state->SheetSelRow, 0);
  platform::RECT c1;
  ASSERT_TRUE(GetCellRect(window, 2, 0, 0, &c1));
  const std::uint32_t inside = Pixel(window, c1.left + 1, c1.top + 1);
  EXPECT_EQ(PreviewXLSFileW(window, path.c_str()), 1);
  EXPECT_EQ(state->SelectionFrame[0], c1.left - 1);
  EXPECT_EQ(state->SelectionFrame[1], c1.top - 1);
  EXPECT_NE(Pixel(window, c1.left - 1, c1.top + 3), Pixel(window, c1.left - 1, c1.bottom + 6)) << "the frame's left side";
  EXPECT_EQ(Pixel(window, c1.left + 1, c1.top + 1), inside);
}

TEST_F(ExcelPainter, UnreadableAndRefusedWorkbooks) {
  const std::string sheets = Workbook({{"Shown", Label(0, 0, "x")},
                                       {"Hidden", Label(0, 0, "y"), 1},
                                       {"Locked", Record(0x0013, Word(1)) + Label(0, 0, "z")}});
  const std::string path = Put("sheets.xls", sheets);
  for (int sheet : {1, 2}) {
    const platform::HWND window = PaintedWindow(path, 1, sheet);
    EXPECT_EQ(Pixel(window, 5, 10), kWhite) << sheet;
    EXPECT_EQ(InkIn(window, {0, 0, kPaneWidth, kPaneHeight - 30}), 0) << sheet;
    EXPECT_EQ(FindPreviewState(window)->SheetLastIndex, 2);
  }
  PaintedWindow(path, 0, 3);  // no such worksheet
  PaintedWindow(Put("encrypted.xls", Workbook({{"S", Label(0, 0, "x")}}, Xf() + Record(0x002F, Word(1) + Dword(0)))), -1);
  PaintedWindow(Put("old.xls", Record(0x0009, Word(2) + Word(0x10)) + Eof()), 0);
  PaintedWindow(Put("foreign.xls", "not a workbook"), 0);
  block_->PrintJobActive = 1;
  PaintedWindow(path, 0);
  block_->PrintJobActive = 0;
}

// A yellow text box with a red outline over B2 to D6, its text wrapping inside it; a green picture
// from the middle of E2 to G6; a text box anchored in hidden column A (A7 to C9) draws nothing.
TEST_F(ExcelPainter, TextBoxesAndPicturesAreDrawnWhereTheirAnchorsPlaceThem) {
  const std::string body = ColumnInfo(0, 0, 10, true) + Label(0, 1, "cells first") +
                           TextBox({1, 0, 1, 0, 3, 0, 5, 0}, 5, 2, std::string(40, 'W')) +
                           Picture({4, 512, 1, 0, 6, 0, 5, 128}) + TextBox({0, 0, 6, 0, 2, 0, 8, 0}, 2, 2, "");
  const platform::HWND window = PaintedWindow(Put("objects.xls", Workbook({{"Objects", body}})));
  const PreviewState* state = FindPreviewState(window);

  platform::RECT b2, d6, e2, g6;
  ASSERT_TRUE(GetCellRect(window, 1, 1, 0, &b2));
  ASSERT_TRUE(GetCellRect(window, 3, 5, 0, &d6));
  ASSERT_TRUE(GetCellRect(window, 4, 1, 0, &e2));
  ASSERT_TRUE(GetCellRect(window, 6, 5, 0, &g6));
  const auto box = ExcelObjectRect(*state, {1, 0, 1, 0, 3, 0, 5, 0});
  ASSERT_TRUE(box);
  EXPECT_EQ(box->left, b2.left - 1);
  EXPECT_EQ(box->top, b2.top - 1);
  EXPECT_EQ(box->right, d6.left - 1) << "offset 0 in the bottom-right cell";
  EXPECT_EQ(box->bottom, d6.top - 1);

  EXPECT_EQ(Pixel(window, box->left, box->top + 20), kRed) << "the outline";
  EXPECT_EQ(Pixel(window, box->right - 4, box->bottom - 4), kYellow) << "the fill";
  const int lineHeight = 16;  // the default font's line at 96 dpi, give or take
  EXPECT_GT(Count(window, {box->left + 2, box->top + 2, box->right - 2, box->top + lineHeight}, kBlack), 20)
      << "the first line of text";
  EXPECT_GT(Count(window, {box->left + 2, box->top + lineHeight + 4, box->right - 2, box->top + 2 * lineHeight}, kBlack),
            20)
      << "W's past the right edge go on below";

  // The picture starts halfway into E2 and ends halfway down G6.
  const int pictureLeft = e2.left - 1 + (e2.right - e2.left + 2) / 2;
  const int pictureBottom = g6.top - 1 + (g6.bottom - g6.top + 2) / 2;
  EXPECT_EQ(Pixel(window, (pictureLeft + g6.left) / 2, (e2.top + pictureBottom) / 2), kGreen);
  EXPECT_EQ(Pixel(window, pictureLeft - 3, e2.top + 5), kWhite) << "left of the picture";
  EXPECT_EQ(Pixel(window, pictureLeft + 3, e2.top + 5), kGreen);
  EXPECT_EQ(Pixel(window, pictureLeft + 3, pictureBottom - 3), kGreen) << "row offsets count 1/256 of the height";
  EXPECT_EQ(Pixel(window, pictureLeft + 3, pictureBottom + 3), kWhite) << "below the picture";
  EXPECT_EQ(Count(window, {0, 0, kPaneWidth, kPaneHeight}, kRed),
            Count(window, {box->left, box->top, box->right + 1, box->bottom + 1}, kRed))
      << "no red outline but the first box's: the box in a hidden column is not drawn";
}

using ExcelPrint = SheetPrintTest;

TEST_F(ExcelPrint, PagesRunAcrossThenDownAndAnEmptyPageEndsTheWorksheet) {
  if (!hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  // Cells at A1, AO1 (far right) and A301 (far down): the first page, the page across holding
  // AO1, then down past empty pages to the one holding A301; the footer names the worksheet.
  const std::string body = Dimensions(301, 41) + Label(0, 0, "origin") + Label(0, 40, "farright") +
                           Label(300, 0, "farbelow");
  const std::string path = Put("pages.xls", Workbook({{"Ledger", body}}));
  block_->PrintHeader = 1;
  ASSERT_EQ(PrintXLSFile(SheetWindow(401), path.c_str()), 0);
  const auto documents = Documents();
  ASSERT_EQ(documents.size(), 1u);
  const std::string text = Text(documents[0]);
  EXPECT_EQ(Pages(documents[0]), 3) << text;
  const std::size_t origin = text.find("origin");
  const std::size_t right = text.find("farright");
  const std::size_t below = text.find("farbelow");
  ASSERT_NE(origin, std::string::npos) << text;
  ASSERT_NE(right, std::string::npos) << text;
  ASSERT_NE(below, std::string::npos) << text;
  EXPECT_LT(origin, right);
  EXPECT_LT(right, below);
  EXPECT_NE(text.find("Ledger"), std::string::npos) << text;
  EXPECT_NE(text.find("Page: 3"), std::string::npos) << text;
}

// A page whose only drawing is a text box is printed like a page of cells.
TEST_F(ExcelPrint, ATextBoxGivesItsPageContent) {
  if (!hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  const std::string body = Dimensions(10, 41) + Label(0, 0, "origin") +
                           TextBox({40, 0, 1, 0, 40, 1023, 4, 0}, 5, 2, "boxed");
  const std::string path = Put("boxed.xls", Workbook({{"Ledger", body}}));
  ASSERT_EQ(PrintXLSFile(SheetWindow(401), path.c_str()), 0);
  const auto documents = Documents();
  ASSERT_EQ(documents.size(), 1u);
  const std::string text = Text(documents[0]);
  EXPECT_EQ(Pages(documents[0]), 2) << text;
  const std::size_t origin = text.find("origin");
  const std::size_t boxed = text.find("boxed");
  ASSERT_NE(origin, std::string::npos) << text;
  ASSERT_NE(boxed, std::string::npos) << text;
  EXPECT_LT(origin, boxed);
  EXPECT_NE(text.find("Page: 2"), std::string::npos) << "the box's page has its footer: " << text;
}

}  // namespace
}  // namespace lanvik32
