#pragma once
// The sheet frame every spreadsheet family paints into: the units and edge tables of the layout,
// the headers and grid lines with the scroll ranges and the visible range, the mapping of a zoom
// step, the inverting selection frame, the printed page footer, the print run on a scratch
// record, and the pieces of the find protocol and the text walkers the families share.
//
// Column widths count character units of SheetCharWidth pixels; row heights count row units,
// SheetRowUnitsPerInch to the inch. An edge table holds entry 0 = 0 and entry i+1 for column
// (row) i: its width (height, 0 = hidden) until the layout is built, then its right (bottom)
// edge as a running sum, hidden entries staying 0.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/files.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"
#include "platform/draw/gdi_records.h"
#include "records/preview_state.h"

namespace lanvik32 {

// Screen geometry of the frame.
inline constexpr int kRowHeaderWidth = 42;
inline constexpr int kColumnHeaderHeight = 22;
inline constexpr std::uint32_t kScreenSheetCharWidth = 9;
// Row units per inch when the family does not set its own.
inline constexpr std::uint16_t kTwipsPerInch = 1440;

// Protocol of the preview functions.
inline constexpr int kSheetShown = 1;
inline constexpr int kSheetNotShown = 0;
inline constexpr int kSheetProtected = -1;

// The window's record; null without one.
PreviewState* SheetStateOf(platform::HWND window);
// A family's preview starts so: a layout to be rebuilt forgets the last paint, the selection and
// the scroll place; the zoom is 1 again.
void ResetSheetPreview(ViewerSettingsBlock& block, PreviewState& state);
// Paints into the preview pane of `window`: clipped to the pane at the screen's character width;
// after a good paint (1) the selection frame is computed. `paint` gets the window's context.
int PaintSheetInPane(platform::HWND window, PreviewState& state, const std::function<int(platform::HDC)>& paint);
// The scroll bars and the find edit of a sheet that shows, or not.
void EnableSheetControls(const PreviewState& state, bool enabled);
// A sheet that cannot be shown (protected or hidden): the pane blank with its message, the scroll
// bars and the find edit disabled.
void BlankSheetPane(const PreviewState& state, platform::HDC dc, platform::HWND window);
// The record is on the screen (type code 400..403) rather than a print run's scratch record.
bool IsSheetOnScreen(const PreviewState& state);

// Edge tables, zero-filled, in the process heap; null when memory runs out (reported through
// ShowViewerError). FreeSheetEdges frees both tables of a record and clears its pointers.
std::int32_t* CreateSheetEdges(std::size_t entries);
void FreeSheetEdges(PreviewState& state);
// Left (top) edge of column (row) `index`: the nearest non-zero entry before entry index + 1.
std::int32_t LeadingEdge(const std::int32_t* edges, std::size_t index);
// Row units as pixels: MulDiv(units, ScreenPixelsPerInchY, SheetRowUnitsPerInch).
int SheetRowPixels(const PreviewState& state, std::int32_t units);
// Column label of column n: "A".."Z", "AA".."IV".
std::string SheetColumnLabel(unsigned column);

// Headers, grid, scroll ranges and the visible range; on a print record only the page's range.
// The first call of a pass builds the layout when SheetLayoutReady is 0; later calls in the same
// pass (SheetFrameDrawn set) do nothing. The window forms find the window's record.
void DrawSheetFrame(PreviewState& state, platform::HDC dc);
void DrawSheetFrame(platform::HWND window, platform::HDC dc);
// The DC's mapping for the record's zoom step; the result of setting the viewport origin.
int ApplyFrameOffset(PreviewState& state, platform::HDC dc);

// The selected cell's frame, drawn inverted (R2_NOT) so a second drawing restores the pixels;
// the DC's raster operation and pen are put back.
void ComputeSelectionFrame(PreviewState& state, platform::HDC dc);
void DrawSelectionFrame(const PreviewState& state, platform::HDC dc);
void ComputeSelectionFrame(platform::HWND window, platform::HDC dc);
void DrawSelectionFrame(platform::HWND window, platform::HDC dc);

// A cell's rectangle one pixel inside its grid lines, in the DC's logical units; false unless
// `sheet` is the record's SheetIndex.
bool GetCellRect(const PreviewState& state, int column, int row, int sheet, platform::RECT* rect);
bool GetCellRect(platform::HWND window, int column, int row, int sheet, platform::RECT* rect);

// The printed footer band: `text` left, "Page: n" right, a rule along its top.
void DrawSheetPageFooter(platform::HDC dc, const char* text, int page);
// Average (maximum: nonzero) character width of the DC's font; 0 when it cannot be read.
int GetFontCharWidth(platform::HDC dc, int maximum);

// The print run shared by the families: a scratch record (attached to the owner window for the
// run, the window's own record put back afterwards), the printer's resolution in
// ScreenPixelsPerInchY for the run, the "PRINTING" window, one document per copy. Pages start
// when the painter first asks for one, so no empty page reaches the printer.
inline constexpr int kSheetLoaded = 1;
inline constexpr int kSheetForeign = 0;
inline constexpr int kSheetRefused = -1;
struct SheetPrintFamily {
  // Loads the file: kSheetLoaded; kSheetForeign when it is not a file of the family;
  // kSheetRefused when it is protected (the family has said so). Nothing is printed but a
  // loaded file.
  std::function<int(const char* path)> load;
  // Frees what load made.
  std::function<void()> unload;
  // Family fields of the scratch record before a copy is painted (row units, sheet index).
  std::function<void(PreviewState& scratch)> prepare;
  // Paints the whole copy: 1 done, 0 failed.
  std::function<int(PreviewState& scratch, platform::HDC printer)> paint;
};
// 0 every copy printed; 1 no printer, a file not of the family or refused, a document or page
// failed, the painter failed or the user cancelled.
int RunSheetPrint(platform::HWND owner, const char* path, const SheetPrintFamily& family);
// The painter's pages: the run's page counter (1 for each copy's first page); a page started
// when none is open (false when it cannot be); the open page ended and the counter advanced.
int SheetPrintPage();
bool BeginSheetPrintPage(platform::HDC printer);
bool EndSheetPrintPage(platform::HDC printer);
bool SheetPrintPageOpen();

// A text's length with its NUL must fit DocTextLength; a small damaged sheet can name a page of
// 65536 rows of many wide columns.
constexpr std::size_t kMostSheetTextBytes = 0xFFFFFFFEu;

// Where a walker's text goes: a growing moveable buffer, or a file written line by line.
class SheetTextOutput {
 public:
  // Memory, first sized `initialSize` (the loaded file's size).
  explicit SheetTextOutput(std::size_t initialSize);
  // An open file.
  explicit SheetTextOutput(platform::FileHandle file);
  // Text beyond `bytes` fails the output (a damaged file naming a huge sheet).
  void LimitTo(std::size_t bytes) { limit_ = bytes; }
  bool Append(const char* text, std::size_t length);
  // How many more bytes Append takes.
  std::size_t Room() const { return failed_ ? 0 : limit_ - written_; }
  // Memory: NUL-terminated text in a new moveable handle (DocTextLength set), null when empty or
  // when memory ran out. File: nothing.
  platform::HGLOBAL TakeText();
  bool ToFile() const { return file_ != platform::INVALID_FILE_HANDLE; }
  bool Failed() const { return failed_; }

 private:
  std::string text_;
  platform::FileHandle file_ = platform::INVALID_FILE_HANDLE;
  bool failed_ = false;
  std::size_t limit_ = SIZE_MAX;
  std::size_t written_ = 0;
};

// Find mode of a walker: the cell's text through MatchCellText; on a match the cell becomes the
// window's selection (SheetSelColumn, SheetSelRow, SelectionKind 1) and true is returned.
bool MatchSheetCell(platform::HWND window, const char* text, int column, int row);

}  // namespace lanvik32
