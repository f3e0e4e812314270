// The Excel painter, the preview function and the print run.
#include "lanvik32/sheets/excel_painter.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "lanvik32/image/library_state.h"
#include "lanvik32/image/preview_area.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/sheets/excel_cell_drawing.h"
#include "lanvik32/sheets/excel_exports.h"
#include "lanvik32/sheets/excel_format.h"
#include "lanvik32/sheets/excel_object_drawing.h"
#include "lanvik32/sheets/excel_objects.h"
#include "lanvik32/sheets/excel_reader.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "lanvik32/sheets/sheet_print_header.h"
#include "lanvik32/sheets/sheet_scroll_bars.h"
#include "platform/base/utf8.h"
#include "platform/draw/drawing.h"
#include "platform/draw/palettes.h"
#include "platform/draw/regions.h"
#include "platform/draw/window_dc.h"

namespace lanvik32 {
namespace {

constexpr platform::UINT kProtectedOrHiddenId = 514;
constexpr platform::UINT kInvalidFormatId = 516;
constexpr platform::UINT kOutOfMemoryId = 483;
constexpr int kDefaultRowTwips = 255;
constexpr int kDefaultColumnChars = 10;
// The grid of a BIFF8 worksheet; a damaged DIMENSIONS record asks for no more.
constexpr std::uint32_t kMaxColumns = 256;
constexpr std::uint32_t kMaxRows = 65536;
constexpr int kDefaultPixelsPerInch = 96;

ViewerSettingsBlock& Block() { return *SettingsBlock(); }

int PixelsPerInchY() {
  const std::uint32_t ppi = Block().ScreenPixelsPerInchY;
  return ppi == 0 ? kDefaultPixelsPerInch : static_cast<int>(ppi);
}

void SetOrigins(PreviewState& state) {
  state.SheetOriginX = state.SheetOriginY = 0;
  if (state.SheetLayoutReady == 0 || state.SheetColumnEdges == nullptr || state.SheetRowEdges == nullptr) return;
  state.SheetOriginX = LeadingEdge(state.SheetColumnEdges, static_cast<std::size_t>(state.SheetFirstColumn));
  state.SheetOriginY = LeadingEdge(state.SheetRowEdges, static_cast<std::size_t>(state.SheetFirstRow));
}

// Column widths in whole characters and row heights in twips, as the edge tables take them
// before the frame builds the layout.
bool MakeEdges(PreviewState& state, const WorksheetContents& sheet, std::uint32_t rows) {
  FreeSheetEdges(state);
  state.SheetColumnEdges = CreateSheetEdges(kMaxColumns + 1);
  state.SheetRowEdges = CreateSheetEdges(static_cast<std::size_t>(rows) + 1);
  if (state.SheetColumnEdges == nullptr || state.SheetRowEdges == nullptr) {
    FreeSheetEdges(state);
    return false;
  }
  const std::vector<int> widths = ColumnWidthsOf(sheet);
  for (std::uint32_t column = 0; column < kMaxColumns; ++column) {
    state.SheetColumnEdges[column + 1] = column < widths.size() ? widths[column] : kDefaultColumnChars;
  }
  const int rowTwips = sheet.defaultRowHeight.value_or(kDefaultRowTwips);
  for (std::uint32_t row = 0; row < rows; ++row) state.SheetRowEdges[row + 1] = rowTwips;
  for (const RowRecord& record : sheet.rowRecords) {
    if (record.row < rows) state.SheetRowEdges[record.row + 1] = record.hidden ? 0 : record.heightTwips;
  }
  return true;
}

bool Visible(const PreviewState& state, int column, int row) {
  if (state.SheetLastRow < 0 || state.SheetLastColumn < 0) return false;
  if (column < state.SheetFirstColumn || column > state.SheetLastColumn) return false;
  if (row < state.SheetFirstRow || row > state.SheetLastRow) return false;
  if (state.SheetColumnEdges == nullptr || state.SheetRowEdges == nullptr) return false;
  if (static_cast<std::uint32_t>(column) >= kMaxColumns || static_cast<std::uint32_t>(row) >= Block().SheetRows) return false;
  return state.SheetColumnEdges[column + 1] != 0 && state.SheetRowEdges[row + 1] != 0;
}

// The next visible worksheet after `after`, with its place; nothing when none is left.
std::optional<std::pair<int, WorksheetLocation>> NextVisibleSheet(std::string_view image, int after) {
  for (int number = after + 1;; ++number) {
    std::uint32_t count = 0;
    std::optional<WorksheetLocation> location = LocateWorksheet(image, number, count);
    if (!location) return std::nullopt;
    if (location->visibility == kSheetVisible) return std::make_pair(number, std::move(*location));
  }
}

class WorksheetPainter {
 public:
  WorksheetPainter(std::string_view image, const WorkbookGlobals& globals, const ExcelPalette& palette,
                   PreviewState& state, platform::HDC dc)
      : image_(image), globals_(globals), palette_(palette), state_(state), dc_(dc),
        formats_{&globals, UserLocaleWantsGermanDates(), {}} {}

  // Sizes the grid from the worksheet; false when memory runs out.
  bool SetUp(const WorksheetContents& sheet) {
    ViewerSettingsBlock& block = Block();
    const std::uint32_t columns = std::min(sheet.columns, kMaxColumns);
    const std::uint32_t rows = std::min(sheet.rows, kMaxRows);
    if (state_.SheetLayoutReady == 0) {
      state_.SheetColumnCount = static_cast<std::int32_t>(columns);
      state_.SheetRowCount = static_cast<std::int32_t>(rows);
      if (!MakeEdges(state_, sheet, rows)) return false;
    }
    widths_ = ColumnWidthsOf(sheet);
    objects_ = ReadDrawingObjects(sheet, globals_);
    block.SheetColumns = static_cast<std::uint32_t>(state_.SheetColumnCount);
    block.SheetRows = static_cast<std::uint32_t>(state_.SheetRowCount);
    state_.SheetFrameDrawn = 0;
    SetOrigins(state_);
    return true;
  }

  // Draws the cells of the current range (the page's, when printing); false when a printer page
  // could not be started.
  bool DrawRange(const WorksheetContents& sheet) {
    drew_ = false;
    DrawSheetFrame(state_, dc_);
    RowSpill spill;
    std::optional<std::uint16_t> row;
    for (const ExcelCell& cell : sheet.cells) {
      if (!Visible(state_, cell.column, cell.row)) continue;
      if (row != cell.row) spill = RowSpill{};
      row = cell.row;
      if (!DrawExcelCell(cell, spill)) return false;
    }
    if (DrawExcelObjects(dc_, state_, objects_, image_, globals_, palette_, PixelsPerInchY())) drew_ = true;
    return true;
  }

  bool Drew() const { return drew_; }

 private:
  // One visible cell: its look from the XF, its text formatted, then its box; false when a
  // printer page could not be started.
  bool DrawExcelCell(const ExcelCell& cell, RowSpill& spill) {
    const std::optional<ExcelXf> xf = DecodeXf(globals_, cell.xf);
    if (!xf || (xf->hidden && cell.kind != ExcelCellKind::kBlank)) return true;
    platform::RECT rect;
    if (!GetCellRect(state_, cell.column, cell.row, state_.SheetIndex, &rect)) return true;
    ExcelCellLook look = LookOf(*xf, cell);
    std::string text;
    if (cell.kind == ExcelCellKind::kNumber || (cell.kind == ExcelCellKind::kText && !cell.formulaText)) {
      text = Formatted(cell, *xf, look);
    } else if (cell.kind == ExcelCellKind::kBoolean || cell.kind == ExcelCellKind::kError) {
      text = cell.text;
    }
    if (!cell.runs.empty() && text == cell.text) AddRuns(look, cell);
    if (!IsSheetOnScreen(state_) && !BeginSheetPrintPage(dc_)) return false;
    if (DrawCellBox(dc_, look, palette_, text, rect, spill)) drew_ = true;
    return true;
  }

  ExcelCellLook LookOf(const ExcelXf& xf, const ExcelCell& cell) const {
    ExcelCellLook look;
    look.font = ResolveFont(image_, globals_, palette_, xf.fontIndex, PixelsPerInchY(), state_.SheetRowUnitsPerInch);
    if (xf.solidFill) look.fill = palette_.Colour(xf.fillColor);
    for (int side = 0; side < 4; ++side) {
      look.borderStyle[side] = xf.borderStyle[side];
      look.borderColour[side] = xf.borderColor[side];
    }
    look.horizontalAlignment = xf.horizontalAlignment;
    if (look.horizontalAlignment == kAlignGeneral) {
      if (cell.kind == ExcelCellKind::kNumber) look.horizontalAlignment = kAlignRight;
      if (cell.kind == ExcelCellKind::kText) look.horizontalAlignment = kAlignLeft;
    }
    // The record's vertical codes: 0 top, 1 centre, 2 bottom (BIFF3 has none: bottom).
    look.verticalAlignment = globals_.kind == kBiff3Workbook ? 2 : xf.verticalAlignment;
    look.wrap = xf.wrap;
    look.trueTypeOnly = state_.ZoomStep != 1;
    return look;
  }

  // The runs of a rich text, their character positions (UTF-16 units) turned into byte offsets.
  void AddRuns(ExcelCellLook& look, const ExcelCell& cell) const {
    for (const ExcelTextRun& run : cell.runs) {
      std::size_t offset = 0;
      for (std::uint16_t units = 0; units < run.firstCharacter && offset < cell.text.size();) {
        const unsigned char lead = static_cast<unsigned char>(cell.text[offset]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        units = static_cast<std::uint16_t>(units + (length == 4 ? 2 : 1));
        offset += length;
      }
      look.runs.emplace_back(std::min(offset, cell.text.size()),
                             ResolveFont(image_, globals_, palette_, run.fontIndex, PixelsPerInchY(),
                                         state_.SheetRowUnitsPerInch));
    }
  }

  std::string Formatted(const ExcelCell& cell, const ExcelXf& xf, ExcelCellLook& look) const {
    const int width = cell.column < widths_.size() ? widths_[cell.column] : kDefaultColumnChars;
    SheetLine line(static_cast<std::size_t>(width) + 256, U' ');
    const ExcelCellValue value{cell.kind == ExcelCellKind::kText, cell.text, cell.value};
    const FormattedCell formatted = FormatExcelCell(formats_, value, line, 0, width, kAlignLeft, xf.formatIndex);
    look.red = formatted.red;
    std::u32string_view shown(line.data(), static_cast<std::size_t>(formatted.placed));
    std::string text;
    for (char32_t c : shown) platform::AppendUtf8(text, c);
    return text;
  }

  std::string_view image_;
  const WorkbookGlobals& globals_;
  const ExcelPalette& palette_;
  PreviewState& state_;
  platform::HDC dc_;
  ExcelFormatContext formats_;
  std::vector<int> widths_;
  std::vector<ExcelDrawingObject> objects_;
  bool drew_ = false;
};

// The next page of a printed worksheet: across while the page had cells, down otherwise; false
// when the worksheet is done.
bool NextPage(PreviewState& state, bool pageHadContent) {
  const int columns = static_cast<int>(Block().SheetColumns);
  const int rows = static_cast<int>(Block().SheetRows);
  const bool columnsLeft = state.SheetLastColumn >= 0 && state.SheetLastColumn + 1 < columns;
  const bool rowsLeft = state.SheetLastRow >= 0 && state.SheetLastRow + 1 < rows;
  if (columnsLeft && pageHadContent) {
    state.SheetFirstColumn = state.SheetLastColumn + 1;
  } else if (rowsLeft && (pageHadContent || columnsLeft)) {
    state.SheetFirstColumn = 0;
    state.SheetFirstRow = state.SheetLastRow + 1;
  } else {
    return false;
  }
  state.SheetFrameDrawn = 0;
  SetOrigins(state);
  return true;
}

}  // namespace

int PaintWorksheet(std::string_view image, int kind, PreviewState& state, platform::HDC dc, platform::HWND window) {
  ViewerSettingsBlock& block = Block();
  const bool onScreen = IsSheetOnScreen(state);
  state.SheetFrameDrawn = 0;
  const std::optional<WorkbookGlobals> globals = ReadWorkbookGlobals(image, kind);
  if (!globals) return 0;
  block.SheetFormatCount = static_cast<std::uint16_t>(std::min<std::size_t>(globals->formatRecords.size(), UINT16_MAX));
  if (globals->encrypted) {
    if (!onScreen) ShowViewerError(kProtectedOrHiddenId);
    return -1;
  }
  ExcelPalette palette;
  if (globals->palette) {
    if (const auto record = ReadExcelRecord(image, *globals->palette)) palette.Apply(record->data);
  }
  palette.Install();
  const platform::HPALETTE previousPalette =
      block.DisplayPalette != nullptr ? platform::SelectPalette(dc, block.DisplayPalette, platform::FALSE) : nullptr;
  if (block.DisplayPalette != nullptr) platform::RealizePalette(dc);
  const auto finish = [&](int result) {
    if (previousPalette != nullptr) platform::SelectPalette(dc, previousPalette, platform::FALSE);
    return result;
  };

  int sheetNumber = state.SheetIndex;
  for (;;) {
    std::uint32_t count = 0;
    std::optional<WorksheetLocation> location = LocateWorksheet(image, sheetNumber, count);
    block.SheetCount = count;
    if (onScreen && count > 1) state.SheetLastIndex = static_cast<std::int32_t>(count) - 1;
    if (!location) {
      FreeSheetEdges(state);
      return finish(0);
    }
    std::optional<WorksheetContents> sheet;
    bool unreadable = location->visibility != kSheetVisible;
    if (!unreadable) {
      sheet = ReadWorksheet(image, *globals, location->bofPosition);
      if (!sheet) return finish(0);
      if (sheet->encrypted) {
        if (!onScreen) ShowViewerError(kProtectedOrHiddenId);
        FreeSheetEdges(state);
        return finish(-1);
      }
      unreadable = sheet->protectedSheet;
    }
    if (unreadable) {
      if (onScreen) {
        BlankSheetPane(state, dc, window);
        return finish(1);
      }
      if (block.PrintAllSheets == 0) {
        ShowViewerError(kProtectedOrHiddenId);
        FreeSheetEdges(state);
        return finish(location->visibility != kSheetVisible ? 0 : -1);
      }
      const auto next = NextVisibleSheet(image, sheetNumber);
      if (!next) return finish(1);
      sheetNumber = state.SheetIndex = next->first;
      state.SheetLayoutReady = 0;
      continue;
    }

    WorksheetPainter painter(image, *globals, palette, state, dc);
    if (!painter.SetUp(*sheet)) {
      ShowViewerError(kOutOfMemoryId);
      return finish(0);
    }
    if (!painter.DrawRange(*sheet)) return finish(0);
    if (onScreen) return finish(1);

    // Paper: page by page, across before down; the footer names the worksheet.
    int sheetPage = 1;
    for (;;) {
      const bool hadContent = painter.Drew();
      if (hadContent) {
        if (block.PrintHeader != 0) DrawSheetPageHeader(dc, SheetPrintPage());
        DrawSheetPageFooter(dc, location->name.c_str(), sheetPage++);
        if (!EndSheetPrintPage(dc)) return finish(0);
      }
      if (!NextPage(state, hadContent)) break;
      if (!painter.DrawRange(*sheet)) return finish(0);
    }
    if (block.PrintAllSheets == 0) return finish(1);
    const auto next = NextVisibleSheet(image, sheetNumber);
    if (!next) return finish(1);
    sheetNumber = state.SheetIndex = next->first;
    state.SheetLayoutReady = 0;
    state.SheetFirstColumn = state.SheetFirstRow = 0;
  }
}

}  // namespace lanvik32

extern "C" int PreviewXLSFileW(platform::HWND window, const char* path) {
  using namespace lanvik32;
  ViewerSettingsBlock* block = SettingsBlock();
  PreviewState* state = SheetStateOf(window);
  if (block == nullptr || state == nullptr || path == nullptr || block->PrintJobActive != 0) return 0;
  ResetSheetPreview(*block, *state);
  block->SheetCount = 1;
  state->SheetRowUnitsPerInch = kTwipsPerInch;
  std::string image;
  const int kind = LoadWorkbookStream(path, image);
  block->SheetFileKind = static_cast<std::uint16_t>(kind);
  if (kind == kNotAWorkbook) return 0;
  if (kind == kBiff2Workbook) {
    // No worksheet of this version can be located: refused rather than shown blank.
    ShowViewerError(kInvalidFormatId);
    return 0;
  }
  return PaintSheetInPane(window, *state, [&](platform::HDC dc) {
    EnableSheetControls(*state, true);
    return PaintWorksheet(image, kind, *state, dc, window);
  });
}

extern "C" int PrintXLSFile(platform::HWND owner, const char* path) {
  using namespace lanvik32;
  ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr) return 1;
  block->SheetFirstColumnNumber = block->SheetFirstRowNumber = 0;
  block->SheetColumns = block->SheetRows = 0;
  block->SheetCount = 1;
  std::string image;
  int kind = kNotAWorkbook;
  const std::string file = path != nullptr ? path : "";
  SheetPrintFamily family;
  family.load = [&](const char* loadPath) {
    kind = LoadWorkbookStream(loadPath, image);
    block->SheetFileKind = static_cast<std::uint16_t>(kind);
    if (kind == kNotAWorkbook) return kSheetForeign;
    if (kind == kBiff2Workbook) {
      ShowViewerError(kInvalidFormatId);
      return kSheetRefused;
    }
    return kSheetLoaded;
  };
  family.unload = [&] { image.clear(); };
  family.prepare = [&](PreviewState& scratch) {
    FreeSheetEdges(scratch);
    scratch.SheetLayoutReady = 0;
    scratch.SheetFrameDrawn = 0;
    scratch.SheetFirstColumn = scratch.SheetFirstRow = 0;
    scratch.SheetOriginX = scratch.SheetOriginY = 0;
    scratch.SheetIndex = block->PrintAllSheets != 0 ? 0 : std::max<int>(0, static_cast<int>(block->PrintSheetNumber) - 1);
    scratch.SheetRowUnitsPerInch = kTwipsPerInch;
  };
  family.paint = [&](PreviewState& scratch, platform::HDC printer) {
    return PaintWorksheet(image, kind, scratch, printer, 0) == 1 ? 1 : 0;
  };
  return RunSheetPrint(owner, file.c_str(), family);
}
