// The sheet frame and the 1-2-3 painter on a headless window's surface (pixel probes), the zoom
// mapping, the selection frame, and printing on a folder printer read back with pdftotext.
#include <filesystem>
#include <string>
#include <vector>

#include "lanvik32/print/picture_printing.h"
#include "lanvik32/sheets/lotus_exports.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "lanvik32/sheets/tests/sheet_test_support.h"
#include "platform/base/state_root.h"
#include "platform/draw/device_context.h"
#include "platform/draw/printing.h"
#include "platform/draw/window_dc.h"
#include "platform/draw/window_surface.h"
#include "platform/kernel/messages.h"

namespace lanvik32 {
namespace {

// Previews worksheet files on window surfaces or prints them to documents, then checks the outcome
// by positions, pixel colours and extracted text. A preview test sizes a window, fills in its
// PreviewState and calls Preview123FileW, which leaves the layout in that state and the picture on
// the surface. A print test puts its options in block_, calls Print123File and reads back the
// documents it produced. Both kinds rely on block_, whose PrintJobActive flag makes a preview
// refuse to run while it is set.
constexpr int kPaneWidth = 600;
constexpr int kPaneHeight = 300;
// Surface pixels are 0xRRGGBB: red sits in bits 16 to 23 and blue in the lowest byte, an order the
// colour tests and the image export below depend on.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kLightGrey = 0xC0C0C0;

class LotusPainter : public SheetTest {
 protected:
  // Size, zoom step and resolution have to be in place before the preview call, which lays out and
  // paints with them. A result other than expected is recorded without ending the test, so the
  // window comes back even when the file was refused.
  platform::HWND PaintedWindow(const std::string& path, int expected = 1) {
    const platform::HWND window = SheetWindow();
    platform::SetWindowSurfaceSize(window, kPaneWidth, kPaneHeight);
    PreviewState* state = FindPreviewState(window);
    state->PaneWidth = kPaneWidth;
    state->PaneHeight = kPaneHeight;
    state->ZoomStep = 1;
    block_->ScreenPixelsPerInchY = 96;
    EXPECT_EQ(Preview123FileW(window, path.c_str()), expected) << path;
    return window;
  }
  static std::vector<std::uint32_t> Pixels(platform::HWND window) {
    return platform::CopyWindowSurface(window, {0, 0, kPaneWidth, kPaneHeight}).pixels;
  }
  // The copy box leaves out its right and bottom edges, so x to x + 1 and y to y + 1 cover exactly
  // one pixel. An empty copy makes at(0) throw instead of returning a made-up colour.
  static std::uint32_t Pixel(platform::HWND window, int x, int y) {
    return platform::CopyWindowSurface(window, {x, y, x + 1, y + 1}).pixels.at(0);
  }
  // Pixels in the box that are neither white nor light grey: drawn text.
  static int InkIn(platform::HWND window, const platform::RECT& box) {
    int ink = 0;
    // Every other colour counts, so a filled cell or a selection frame would be taken for text;
    // probe boxes must be chosen to stay clear of them.
    for (const std::uint32_t pixel : platform::CopyWindowSurface(window, box).pixels)
      ink += pixel != kWhite && pixel != kLightGrey ? 1 : 0;
    return ink;
  }
};

TEST_F(LotusPainter, LayoutEdgesAndRowHeightsFollowTheSheet) {
  const platform::HWND window = PaintedWindow(Data("values.wk1"));
  const PreviewState* state = FindPreviewState(window);
  EXPECT_EQ(state->SheetLayoutReady, 1);
  EXPECT_EQ(state->SheetColumnCount, 5);
  EXPECT_EQ(state->SheetRowCount, 10);
  // Widths 9, 12, 9, 9, 9 as running sums; rows of 384 units with a four-pixel pad of 96.
  EXPECT_EQ(std::vector<std::int32_t>(state->SheetColumnEdges, state->SheetColumnEdges + 6),
            (std::vector<std::int32_t>{0, 9, 21, 30, 39, 48}));
  // Four pixels at 96 dpi are 4 * 2304 / 96 = 96 units, so a row takes 384 + 96 = 480 and the
  // tenth edge is 4800.
  EXPECT_EQ(state->SheetRowEdges[1], 480);
  EXPECT_EQ(state->SheetRowEdges[10], 4800);
  // Column edges count character widths and are drawn at 9 pixels each, while the vertical extent
  // is already converted to pixels: 4800 units become 200, or 20 a row.
  EXPECT_EQ(state->SheetExtentX, 48 * 9);
  EXPECT_EQ(state->SheetExtentY, 200);  // MulDiv(4800, 96, 2304)
  EXPECT_EQ(state->SheetLastColumn, 4);
  EXPECT_EQ(state->SheetLastRow, 9);
  platform::RECT cell;
  ASSERT_TRUE(GetCellRect(window, 1, 2, 0, &cell));
  // Cells start 42 pixels from the left, after the row numbers, and 22 from the top, below the
  // column letters. The rectangle stays one pixel inside the edges on all sides, which keeps it
  // off the grid lines: column 1 runs from 123 to 231, so left is 124 and right is 230.
  EXPECT_EQ(cell.left, 42 + 9 * 9 + 1);
  EXPECT_EQ(cell.right, 42 + 21 * 9 - 1);
  EXPECT_EQ(cell.top, 22 + 40 + 1);
  EXPECT_EQ(cell.bottom, 22 + 60 - 1);
  // The same cell with 1 instead of 0 as the fourth argument has no rectangle, so callers must
  // test the result before using the output.
  EXPECT_FALSE(GetCellRect(window, 1, 2, 1, &cell));
}

TEST_F(LotusPainter, HeadersGridAndCellsOnTheSurface) {
  const platform::HWND window = PaintedWindow(Data("values.wk1"));
  // Header boxes are light grey with labels; grid lines light grey; the sheet right of the last
  // column stays white.
  EXPECT_EQ(Pixel(window, 5, 10), kLightGrey);
  EXPECT_GT(InkIn(window, {42, 2, 42 + 81, 20}), 5) << "column letter A";
  EXPECT_GT(InkIn(window, {2, 24, 40, 40}), 3) << "row number 1";
  // Column A is 9 widths of 9 pixels, so its right edge is at 42 + 81 = 123.
  EXPECT_EQ(Pixel(window, 42 + 81, 30), kLightGrey) << "grid line right of column A";
  // The last column ends at 42 + 432 = 474; this probe at 494 lies beyond it.
  EXPECT_EQ(Pixel(window, 42 + 48 * 9 + 20, 30), kWhite);
  EXPECT_GT(InkIn(window, {42 + 1, 22 + 1, 42 + 80, 22 + 19}), 5) << "the number 42";
  // The box is the inside of column 4 in row 2, without the grid lines around it.
  EXPECT_EQ(InkIn(window, {42 + 39 * 9 + 1, 22 + 41, 42 + 48 * 9 - 1, 22 + 59}), 0) << "hidden cell";
  EXPECT_EQ(SheetColumnLabel(0), "A");
  EXPECT_EQ(SheetColumnLabel(25), "Z");
  // There is no zero digit in these labels, so after Z comes AA and not BA. For 255, 255 / 26 is 9
  // with 21 left over: the ninth letter I, then V, which has index 21.
  EXPECT_EQ(SheetColumnLabel(26), "AA");
  EXPECT_EQ(SheetColumnLabel(51), "AZ");
  EXPECT_EQ(SheetColumnLabel(52), "BA");
  EXPECT_EQ(SheetColumnLabel(255), "IV");
}

// The column header strip read back by tesseract: letters run Z, AA, AB, AC after a scroll to
// column 25.
TEST_F(LotusPainter, ColumnHeadersReadBackAsLetters) {
  // The test depends on two external programs and is skipped, not failed, where either is absent.
  if (!hgtest::HaveProgram("tesseract") || !hgtest::HaveProgram("convert")) GTEST_SKIP() << "tesseract or convert missing";
  // 40 columns of width 9 in one row.
  std::string sheet = std::string("\x00\x00\x02\x00\x06\x04", 6) +
                      std::string("\x06\x00\x08\x00\x00\x00\x00\x00\x27\x00\x00\x00", 12) +
                      std::string("\x01\x00\x00\x00", 4);
  // PaintedWindow is not used because the state is changed between two previews of the same
  // window.
  const platform::HWND window = SheetWindow();
  platform::SetWindowSurfaceSize(window, kPaneWidth, kPaneHeight);
  PreviewState* state = FindPreviewState(window);
  state->PaneWidth = kPaneWidth;
  state->PaneHeight = kPaneHeight;
  state->ZoomStep = 1;
  block_->ScreenPixelsPerInchY = 96;
  const std::string path = Put("wide.wk1", sheet);
  ASSERT_EQ(Preview123FileW(window, path.c_str()), 1);
  // The first preview ran from the initial scroll position; painting the same file again with
  // column 25 first puts Z at the left edge of the sheet area.
  state->SheetFirstColumn = 25;
  ASSERT_EQ(Preview123FileW(window, path.c_str()), 1);
  // Four columns of 81 pixels starting after the row numbers, 22 pixels high, hold just the
  // headers Z, AA, AB and AC.
  const platform::WindowSurfaceImage strip = platform::CopyWindowSurface(window, {42, 0, 42 + 4 * 81, 22});
  // A binary PPM has a text header with width, height and maximum value, then three bytes per
  // pixel in the order red, green, blue.
  std::string ppm = "P6\n" + std::to_string(4 * 81) + " 22\n255\n";
  for (const std::uint32_t pixel : strip.pixels) {
    ppm += static_cast<char>(pixel >> 16);
    ppm += static_cast<char>(pixel >> 8);
    ppm += static_cast<char>(pixel);
  }
  const std::string image = Put("headers.ppm", ppm);
  const std::string scaled = folder_ + "/headers.png";
  // The headers are enlarged four times because text of this size is hard for the recogniser; mode
  // 7 then treats the picture as a single line.
  ASSERT_EQ(hgtest::RunShell("convert " + hgtest::ShellQuote(image) + " -scale 400% " + hgtest::ShellQuote(scaled)), 0);
  std::string read = hgtest::ShellOutput("tesseract " + hgtest::ShellQuote(scaled) + " - --psm 7 2>/dev/null");
  std::string letters;
  // Only capitals are kept, which drops spaces, line ends and any grid line read as a bar. The
  // four labels therefore run together as Z + AA + AB + AC.
  for (const char c : read)
    if (c >= 'A' && c <= 'Z') letters += c;
  EXPECT_EQ(letters, "ZAAABAC") << read;
}

TEST_F(LotusPainter, HiddenColumnTakesNoWidthAndAHiddenSheetBlanksThePane) {
  const platform::HWND window = PaintedWindow(Data("books.wk3"));
  const PreviewState* state = FindPreviewState(window);
  EXPECT_EQ(state->SheetLastIndex, 2);
  // Column 4 is hidden, which is stored as a trailing edge of 0 and not as a repeat of the
  // previous edge. Code that needs a position must go through LeadingEdge, which falls back to the
  // last edge that is not 0; the next column then starts there and adds its own 9.
  EXPECT_EQ(state->SheetColumnEdges[5], 0);
  EXPECT_EQ(LeadingEdge(state->SheetColumnEdges, 5), state->SheetColumnEdges[4]);
  EXPECT_EQ(state->SheetColumnEdges[6], state->SheetColumnEdges[4] + 9);
  EXPECT_GT(InkIn(window, {2, 2, 40, 20}), 0) << "sheet number in the corner";

  const platform::HWND hidden = SheetWindow();
  platform::SetWindowSurfaceSize(hidden, kPaneWidth, kPaneHeight);
  PreviewState* hiddenState = FindPreviewState(hidden);
  hiddenState->PaneWidth = kPaneWidth;
  hiddenState->PaneHeight = kPaneHeight;
  hiddenState->ZoomStep = 1;
  // The sheet index counts from 0, so 1 picks the second sheet. It is set before the preview,
  // which still reports success for a hidden sheet but paints neither headers nor cells.
  hiddenState->SheetIndex = 1;
  EXPECT_EQ(Preview123FileW(hidden, Data("books.wk3").c_str()), 1);
  EXPECT_EQ(Pixel(hidden, 5, 10), kWhite);
  EXPECT_EQ(InkIn(hidden, {0, 0, kPaneWidth, kPaneHeight - 30}), 0);
}

// Builds one record as the reader expects it: opcode, data length, then data, with both numbers
// low byte first. Record(0x0006, ...) with four words of data starts 06 00 08 00.
std::string Record(std::uint16_t opcode, const std::string& data) {
  return std::string{static_cast<char>(opcode & 0xFF), static_cast<char>(opcode >> 8), static_cast<char>(data.size()),
                     static_cast<char>(data.size() >> 8)} +
         data;
}
// The braces build the string from two characters, so zero bytes survive; Word(240) is F0 00.
std::string Word(unsigned value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

TEST_F(LotusPainter, HiddenRowKeepsItsPadAndTheScrollRangesLeaveHiddenRowsOut) {
  // A Works sheet of 2 columns and 3 rows of 240 twips, row 1 hidden: each row carries a pad of
  // 60 twips (four pixels at 96 dpi), the hidden one too.
  const std::string sheet = Record(0x00FF, "\x04\x04") + Record(0x0006, Word(0) + Word(0) + Word(1) + Word(2)) +
                            Record(0x5466, Word(240)) + Record(0x5465, Word(1) + Word(0)) +
                            Record(0x000F, Word(0) + Word(2) + Word(0) + "low" + '\0') + Record(0x0001, "");
  // The handler keeps message and lParam in order of arrival and drops wParam, so the comparison
  // at the end covers just those two values. The vector is captured by reference and has to
  // outlive the message target.
  std::vector<std::pair<platform::UINT, platform::LPARAM>> scrollMessages;
  const platform::HWND scrollBar = platform::CreateMessageTarget(
      [&](platform::HWND, platform::UINT message, platform::WPARAM, platform::LPARAM lParam) {
        scrollMessages.emplace_back(message, lParam);
        return platform::LRESULT{0};
      });
  const platform::HWND window = SheetWindow(403);
  platform::SetWindowSurfaceSize(window, kPaneWidth, kPaneHeight);
  PreviewState* state = FindPreviewState(window);
  state->PaneWidth = kPaneWidth;
  state->PaneHeight = kPaneHeight;
  state->ZoomStep = 1;
  // The preview reports its scroll range to this window, so the handle must be set before the
  // call.
  state->SheetVScrollBar = scrollBar;
  block_->ScreenPixelsPerInchY = 96;
  ASSERT_EQ(Preview123FileW(window, Put("rows.wks", sheet).c_str()), 1);
  // Row 0 ends at 240 + 60 = 300. Hidden row 1 stores 0 but still adds its pad of 60, and row 2
  // adds another 300, which gives 660.
  EXPECT_EQ(state->SheetRowEdges[1], 300);
  EXPECT_EQ(state->SheetRowEdges[2], 0);
  EXPECT_EQ(state->SheetRowEdges[3], 660);
  platform::RECT cell;
  ASSERT_TRUE(GetCellRect(window, 0, 2, 0, &cell));
  // At 1440 twips to the inch and 96 dpi, 300 twips are 20 pixels and 660 are 44. Row 2 starts at
  // the last edge that is not 0, so it also takes in the 4 pixels of the hidden row's pad.
  EXPECT_EQ(cell.top, 22 + 20 + 1);
  EXPECT_EQ(cell.bottom, 22 + 44 - 1);
  EXPECT_GT(InkIn(window, {cell.left, cell.top, cell.right, cell.bottom + 1}), 3);
  // Enabled, then two rows to scroll through: positions 0 and 1, at 0.
  const std::vector<std::pair<platform::UINT, platform::LPARAM>> expected = {
      {platform::WM_ENABLE, 0}, {0x00E6, 1}, {0x00E0, platform::TRUE}};
  EXPECT_EQ(scrollMessages, expected);
  platform::DestroyMessageTarget(scrollBar);
}

TEST_F(LotusPainter, NegativeWorksCurrencyIsRedAndLongLabelsSpill) {
  const platform::HWND window = PaintedWindow(Data("works.wks"));
  platform::RECT currency;
  ASSERT_TRUE(GetCellRect(window, 1, 0, 0, &currency));
  int red = 0;
  for (const std::uint32_t pixel :
       platform::CopyWindowSurface(window, {currency.left, currency.top, currency.right, currency.bottom + 1}).pixels)
    red += (pixel >> 16) > 0xC0 && ((pixel >> 8) & 0xFF) < 0x40 && (pixel & 0xFF) < 0x40 ? 1 : 0;
  EXPECT_GT(red, 5);

  const platform::HWND values = PaintedWindow(Data("values.wk1"));
  // "A long label spills over" runs from column A over B: ink right of A's grid line, and the
  // grid line it crosses is wiped.
  platform::RECT first;
  ASSERT_TRUE(GetCellRect(values, 0, 3, 0, &first));
  // first.right is the last pixel inside column A and first.right + 1 is the grid line, so the box
  // begins just past the line.
  EXPECT_GT(InkIn(values, {first.right + 2, first.top, first.right + 60, first.bottom + 1}), 5);
  EXPECT_NE(Pixel(values, first.right + 1, first.top + 2), kLightGrey);
}

TEST_F(LotusPainter, CompanionColoursTheWk3Cells) {
  // books.fm3, row 0: column A in red bold text, column B on black with thin borders.
  const platform::HWND window = PaintedWindow(Data("books.wk3"));
  platform::RECT red;
  platform::RECT black;
  ASSERT_TRUE(GetCellRect(window, 0, 0, 0, &red));
  ASSERT_TRUE(GetCellRect(window, 1, 0, 0, &black));
  int redInk = 0;
  for (const std::uint32_t pixel : platform::CopyWindowSurface(window, {red.left, red.top, red.right, red.bottom + 1}).pixels)
    redInk += pixel == 0xFF0000 ? 1 : 0;
  EXPECT_GT(redInk, 5);
  // Two probes near opposite corners of the cell show that the black covers the whole cell and not
  // just the area behind the text.
  EXPECT_EQ(Pixel(window, black.left + 2, black.top + 2), 0x000000u);
  EXPECT_EQ(Pixel(window, black.right - 2, black.bottom - 1), 0x000000u);

  // A companion cut inside its row-format record: the records before the cut still count, the
  // cut one is not read.
  const std::string companion = hgtest::ReadFile(Data("books.fm3"));
  Put("cut.wk3", hgtest::ReadFile(Data("books.wk3")));
  // The companion is found by its name beside the sheet, so both copies share the base name cut.
  // Dropping the last 12 bytes leaves the final record shorter than its stated length.
  Put("cut.fm3", companion.substr(0, companion.size() - 12));
  const platform::HWND cut = PaintedWindow(folder_ + "/cut.wk3");
  // The rectangle measured with the whole companion is reused, so the same pixel is compared in
  // both windows.
  EXPECT_NE(Pixel(cut, black.left + 2, black.top + 2), 0x000000u);
}

TEST_F(LotusPainter, RefusalsOfThePreviewFunction) {
  // A protected file gives -1, which sets it apart from the plain 0 for a file that is no
  // worksheet or a preview refused during a print job. values.wk1 previews normally elsewhere, so
  // here the flag alone causes the 0.
  PaintedWindow(Data("locked.wk3"), -1);
  PaintedWindow(Put("foreign.wk1", "not a sheet"), 0);
  block_->PrintJobActive = 1;
  PaintedWindow(Data("values.wk1"), 0);
  block_->PrintJobActive = 0;
}

TEST_F(LotusPainter, SelectionFrameDrawnTwiceRestoresEveryPixel) {
  const platform::HWND window = PaintedWindow(Data("values.wk1"));
  PreviewState* state = FindPreviewState(window);
  // Taken before any selection is set, since this is the picture the second drawing must bring
  // back.
  const std::vector<std::uint32_t> before = Pixels(window);
  state->SelectionKind = 1;
  state->SheetSelColumn = 1;
  state->SheetSelRow = 1;
  const platform::HDC dc = platform::GetDC(window);
  const int rop = platform::GetROP2(dc);
  // This both stores the frame's position in the state and draws it. Column 1, row 1 begins at 42
  // + 81 = 123 and 22 + 20 = 42. The drawing mode of the device context must be put back
  // afterwards, as other painting on it would otherwise change.
  ComputeSelectionFrame(window, dc);
  EXPECT_EQ(platform::GetROP2(dc), rop);
  EXPECT_EQ(state->SelectionFrame[0], 42 + 81);
  EXPECT_EQ(state->SelectionFrame[1], 22 + 20);
  platform::ReleaseDC(window, dc);
  EXPECT_NE(Pixels(window), before);
  const platform::HDC again = platform::GetDC(window);
  // Drawing the stored frame a second time undoes the first, which works only while nothing else
  // has painted over those pixels in between.
  DrawSelectionFrame(window, again);
  platform::ReleaseDC(window, again);
  EXPECT_EQ(Pixels(window), before);
}

TEST_F(LotusPainter, ZoomStepsScaleTheWholeSheet) {
  const platform::HWND window = SheetWindow();
  PreviewState* state = FindPreviewState(window);
  const platform::HDC dc = platform::GetDC(window);
  // The extents are written into the state by hand, so no file is needed. Step 1 leaves the size
  // alone, while steps 0 and 2 each give factors below 1 for these extents.
  const struct {
    int step, extentX, extentY;
    float factorX, factorY;
  } cases[] = {{0, 50, 10, 50.0f / 60, 10.0f / 20}, {2, 600, 200, 600.0f / 660, 200.0f / 220}, {1, 600, 200, 1, 1}};
  for (const auto& c : cases) {
    state->ZoomStep = c.step;
    state->SheetExtentX = c.extentX;
    state->SheetExtentY = c.extentY;
    // SetFrameOffset changes both the factors and the visible width, so they are reset for each
    // case; otherwise one case would feed into the next.
    state->ZoomFactorX = state->ZoomFactorY = 1.0f;
    state->SheetVisibleWidth = 600;
    EXPECT_NE(SetFrameOffset(window, dc), 0);
    EXPECT_FLOAT_EQ(state->ZoomFactorX, c.factorX) << c.step;
    EXPECT_FLOAT_EQ(state->ZoomFactorY, c.factorY) << c.step;
    // The visible width is cut to a whole number: for step 2, 600 * 600 / 660 is 545.45 and
    // becomes 545.
    EXPECT_EQ(state->SheetVisibleWidth, static_cast<int>(600 * c.factorX)) << c.step;
  }
  platform::ReleaseDC(window, dc);
}

class LotusPrint : public SheetPrintTest {
 protected:
  // Returns what Print123File reports: 0 for a finished job, 1 for a refused or cancelled one.
  // std::string::copy writes no terminator, so it is added by hand.
  int Print(const std::string& path) {
    path.copy(block_->OutputFilePath, sizeof block_->OutputFilePath - 1);
    block_->OutputFilePath[path.size()] = '\0';
    return Print123File(SheetWindow(), path.c_str());
  }
};

TEST_F(LotusPrint, OneSheetPrintsOnePageWithHeaderAndFooter) {
  if (!hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  block_->PrintHeader = 1;
  const platform::HWND owner = SheetWindow();
  // The address is kept so that the check after printing can tell the original record from a
  // replacement with equal contents.
  PreviewState* own = FindPreviewState(owner);
  const std::string path = Data("values.wk1");
  path.copy(block_->OutputFilePath, sizeof block_->OutputFilePath - 1);
  ASSERT_EQ(Print123File(owner, path.c_str()), 0);
  EXPECT_EQ(FindPreviewState(owner), own) << "the owner's record is its own again";
  // A flag left at 1 would make every later preview refuse, and a resolution other than the
  // screen's would give later previews wrong row heights.
  EXPECT_EQ(block_->PrintJobActive, 0u);
  EXPECT_EQ(block_->ScreenPixelsPerInchY, 96u);
  const auto documents = Documents();
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(Pages(documents[0]), 1);
  const std::string text = Text(documents[0]);
  EXPECT_NE(text.find("File name: "), std::string::npos) << text;
  EXPECT_NE(text.find("Page: 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Sheet: 1"), std::string::npos) << text;
  EXPECT_NE(text.find("1,234,567"), std::string::npos) << text;
  EXPECT_NE(text.find("Left"), std::string::npos) << text;
}

TEST_F(LotusPrint, LongSheetPagesEndWithTheLastCellsPage) {
  if (!hgtest::HaveProgram("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed";
  // Cells in the first and the last of 400 rows, nothing between: two pages, none empty.
  std::string sheet = std::string("\x00\x00\x02\x00\x06\x04", 6) +
                      std::string("\x06\x00\x08\x00\x00\x00\x00\x00\x00\x00\x8F\x01", 12);
  // A classic label holds a format byte, column, row, an alignment mark, the text and a closing
  // zero. Row 399 is 0x018F and is stored as 8F 01, the same bytes that end the range record
  // above. The length is written as one byte plus a zero, so the data must stay under 256 bytes.
  const auto label = [](int row, const std::string& text) {
    std::string data = std::string(1, '\x71') + std::string("\x00\x00", 2) + static_cast<char>(row & 0xFF) +
                       static_cast<char>(row >> 8) + "'" + text + '\0';
    return std::string("\x0F\x00", 2) + static_cast<char>(data.size()) + '\0' + data;
  };
  sheet += label(0, "top") + label(399, "bottom") + std::string("\x01\x00\x00\x00", 4);
  ASSERT_EQ(Print(Put("long.wk1", sheet)), 0);
  const auto documents = Documents();
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(Pages(documents[0]), 2);
  EXPECT_NE(Text(documents[0]).find("bottom"), std::string::npos);
}

TEST_F(LotusPrint, EverySheetOrTheChosenOne) {
  if (!hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  // Of the three sheets the hidden second one is left out, yet the third keeps its own number, so
  // the two pages read Sheet: 1 and Sheet: 3.
  block_->PrintAllSheets = 1;
  ASSERT_EQ(Print(Data("books.wk3")), 0);
  auto documents = Documents();
  ASSERT_EQ(documents.size(), 1u);
  std::string text = Text(documents[0]);
  EXPECT_NE(text.find("Sheet: 1"), std::string::npos) << text;
  EXPECT_EQ(text.find("hidden sheet"), std::string::npos) << text;
  EXPECT_NE(text.find("Sheet: 3"), std::string::npos) << text;
  EXPECT_EQ(Pages(documents[0]), 2);
  // Each part counts the documents in the folder, so the finished one is removed before the next
  // job.
  std::filesystem::remove(documents[0]);

  block_->PrintAllSheets = 0;
  // The sheet number to print counts from 1, unlike SheetIndex in the preview state, so 3 is the
  // last sheet of this file.
  block_->PrintSheetNumber = 3;
  ASSERT_EQ(Print(Data("books.wk3")), 0);
  documents = Documents();
  ASSERT_EQ(documents.size(), 1u);
  text = Text(documents[0]);
  EXPECT_NE(text.find("third"), std::string::npos) << text;
  EXPECT_EQ(text.find("Sheet: 1"), std::string::npos) << text;
  EXPECT_EQ(Pages(documents[0]), 1);
  std::filesystem::remove(documents[0]);

  // A named sheet prints its name in the footer.
  block_->PrintSheetNumber = 1;
  ASSERT_EQ(Print(Data("styled.wk4")), 0);
  documents = Documents();
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_NE(Text(documents[0]).find("Budget"), std::string::npos);
}

TEST_F(LotusPrint, ProtectedFileAndCancelFailWithoutADocument) {
  EXPECT_EQ(Print(Data("locked.wk3")), 1);
  EXPECT_EQ(Print(Put("foreign.wk1", "not a sheet")), 1);
  // Set only after the two refused files, so the cancel affects just the job that would otherwise
  // succeed.
  printing_.cancelAtServe = 0;
  EXPECT_EQ(Print(Data("values.wk1")), 1);
  EXPECT_TRUE(Documents().empty());
  // The flag has to be cleared on the failing paths as well as after a finished job.
  EXPECT_EQ(block_->PrintJobActive, 0u);
}

TEST_F(LotusPrint, TwoCopiesEachStartAtPageOne) {
  block_->PrintCopies = 2;
  ASSERT_EQ(Print(Data("values.wk1")), 0);
  EXPECT_EQ(Documents().size(), 2u);
  // Copies are separate documents, and page numbering restarts with each one instead of running on
  // to page 2.
  EXPECT_EQ(printing_.statuses, (std::vector<std::string>{"Page: 1", "Page: 1"}));
}

}  // namespace
}  // namespace lanvik32
