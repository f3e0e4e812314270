// The Excel painter on a headless window's surface (pixel probes): the grid sized from the
// column and row records, fills and borders, hidden rows, columns and cells, the refusals; and
// printing on a folder printer, read back with pdfinfo and pdftotext.
#include <filesystem>
#include <string>
#include <vector>

#include "lanvik32/print/picture_printing.h"
#include "lanvik32/sheets/excel_exports.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "lanvik32/sheets/tests/excel_test_workbooks.h"
#include "lanvik32/sheets/tests/sheet_test_support.h"
#include "platform/base/state_root.h"
#include "platform/draw/printing.h"
#include "platform/draw/window_dc.h"
#include "platform/draw/window_surface.h"

namespace lanvik32 {
namespace {

using namespace excel_test;

constexpr int kPaneWidth = 600;
constexpr int kPaneHeight = 300;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kLightGrey = 0xC0C0C0;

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

class ExcelPainter : public SheetTest {
 protected:
  // The edge tables belong to the host, which frees them with its view.
  void TearDown() override {
    for (const platform::HWND window : windows_) {
      if (PreviewState* state = FindPreviewState(window)) FreeSheetEdges(*state);
    }
    SheetTest::TearDown();
  }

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

}  // namespace
}  // namespace lanvik32
