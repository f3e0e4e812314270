// The 1-2-3 and Works painters, the preview function and the print run.
#include "lanvik32/sheets/lotus_painter.h"

#include <optional>
#include <string>

#include "lanvik32/image/library_state.h"
#include "lanvik32/image/preview_area.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/sheets/lotus_cell_drawers.h"
#include "lanvik32/sheets/lotus_cells.h"
#include "lanvik32/sheets/lotus_exports.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "lanvik32/sheets/sheet_print_header.h"
#include "lanvik32/sheets/sheet_scroll_bars.h"
#include "platform/draw/drawing.h"
#include "platform/draw/palettes.h"
#include "platform/draw/regions.h"
#include "platform/draw/window_dc.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kProtectedOrHiddenId = 514;
constexpr int kSelectionKindNone = 0;
constexpr int kStaleSelectionKind = 5;
constexpr int kCompanionPointUnits = 32;

ViewerSettingsBlock& Block() { return *SettingsBlock(); }

// Both edge tables anew, every column and row at the given sizes.
bool RecreateEdges(PreviewState& state, int columns, int rows) {
  FreeSheetEdges(state);
  state.SheetColumnEdges = CreateSheetEdges(static_cast<std::size_t>(columns) + 1);
  state.SheetRowEdges = CreateSheetEdges(static_cast<std::size_t>(rows) + 1);
  if (state.SheetColumnEdges == nullptr || state.SheetRowEdges == nullptr) {
    FreeSheetEdges(state);
    return false;
  }
  return true;
}

void CopyLayoutToEdges(PreviewState& state, const LotusSheetLayout& layout) {
  if (state.SheetLayoutReady != 0 || state.SheetColumnEdges == nullptr || state.SheetRowEdges == nullptr) return;
  for (int column = 0; column < layout.columns; ++column) state.SheetColumnEdges[column + 1] = layout.widths[column];
  for (int row = 0; row < layout.rows; ++row) state.SheetRowEdges[row + 1] = layout.heights[row];
}

void SetOrigins(PreviewState& state) {
  state.SheetOriginX = state.SheetOriginY = 0;
  if (state.SheetLayoutReady == 0 || state.SheetColumnEdges == nullptr || state.SheetRowEdges == nullptr) return;
  state.SheetOriginX = LeadingEdge(state.SheetColumnEdges, static_cast<std::size_t>(state.SheetFirstColumn));
  state.SheetOriginY = LeadingEdge(state.SheetRowEdges, static_cast<std::size_t>(state.SheetFirstRow));
}

bool Visible(const PreviewState& state, int column, int row) {
  if (state.SheetLastRow < 0 || state.SheetLastColumn < 0) return false;
  if (row < state.SheetFirstRow || row > state.SheetLastRow || column < state.SheetFirstColumn ||
      column > state.SheetLastColumn) {
    return false;
  }
  return state.SheetColumnEdges[column + 1] != 0 && state.SheetRowEdges[row + 1] != 0;
}

// The next band of the page grid, across before down. Bands that draw nothing make no page, so
// the walk goes on past empty stretches to every row that holds cells.
bool NextBand(PreviewState& state) {
  const int columns = static_cast<int>(Block().SheetColumns);
  const int rows = static_cast<int>(Block().SheetRows);
  if (state.SheetLastColumn >= 0 && state.SheetLastColumn + 1 < columns) {
    state.SheetFirstColumn = state.SheetLastColumn + 1;
  } else if (state.SheetLastRow >= 0 && state.SheetLastRow + 1 < rows) {
    state.SheetFirstColumn = 0;
    state.SheetFirstRow = state.SheetLastRow + 1;
  } else {
    return false;
  }
  state.SheetFrameDrawn = 0;
  SetOrigins(state);
  return true;
}

bool FinishPrintedPage(platform::HDC printer, const std::string& footer, int sheetPage) {
  if (Block().PrintHeader != 0) DrawSheetPageHeader(printer, SheetPrintPage());
  DrawSheetPageFooter(printer, footer.c_str(), sheetPage);
  return EndSheetPrintPage(printer);
}

CellLooks ClassicLooks(const PreviewState& state, const SheetFileImage& image, const LotusCell& cell) {
  const bool red = cell.redWhenNegative && cell.content == LotusCell::kNumber && cell.value < 0;
  if (image.kind == kLotusWorks) return WorksCellLooks(state, image, cell, red);
  CellLooks looks;
  looks.font = DefaultCellFont(state);
  looks.alignment = cell.alignment;
  if (cell.bold) looks.font.lfWeight = platform::FW_BOLD;
  looks.font.lfItalic = cell.italic ? 1 : 0;
  looks.font.lfUnderline = cell.underline ? 1 : 0;
  return looks;
}

class ClassicPainter : public ClassicSheetEvents {
 public:
  ClassicPainter(SheetFileImage& image, PreviewState& state, platform::HDC dc) : image_(image), state_(state), dc_(dc) {}

  void Range(const LotusSheetLayout& layout) override {
    ViewerSettingsBlock& block = Block();
    block.SheetColumns = static_cast<std::uint32_t>(layout.columns);
    block.SheetRows = static_cast<std::uint32_t>(layout.rows);
    state_.SheetColumnCount = layout.columns;
    state_.SheetRowCount = layout.rows;
    if (state_.SheetLayoutReady == 0) {
      if (!RecreateEdges(state_, layout.columns, layout.rows)) {
        failed_ = true;
        return;
      }
      CopyLayoutToEdges(state_, layout);
    }
  }
  void LayoutChanged(const LotusSheetLayout& layout) override {
    if (!failed_) CopyLayoutToEdges(state_, layout);
  }
  bool Cell(const LotusCell& cell, const LotusSheetLayout&) override {
    if (failed_) return false;
    DrawSheetFrame(state_, dc_);
    if (!Visible(state_, cell.column, cell.row)) return true;
    if (!IsSheetOnScreen(state_) && !BeginSheetPrintPage(dc_)) {
      failed_ = true;
      return false;
    }
    platform::RECT rect;
    if (!GetCellRect(state_, cell.column, cell.row, state_.SheetIndex, &rect)) return true;
    CellLooks looks = ClassicLooks(state_, image_, cell);
    DrawCellText(dc_, LotusCellText(cell, image_.kind), rect, looks);
    drew_ = true;
    return true;
  }

  bool Failed() const { return failed_; }
  bool Drew() const { return drew_; }
  void StartBand() { drew_ = false; }

 private:
  SheetFileImage& image_;
  PreviewState& state_;
  platform::HDC dc_;
  bool failed_ = false;
  bool drew_ = false;
};

int NextShownSheet(const MultiSheetFacts& facts, int after) {
  for (int sheet = after + 1; sheet < facts.sheetCount; ++sheet) {
    if (!facts.SheetHidden(sheet)) return sheet;
  }
  return -1;
}

class MultiPainter {
 public:
  MultiPainter(SheetFileImage& image, PreviewState& state, platform::HDC dc, const SheetFileImage* companion,
               const MultiSheetFacts& facts, platform::HWND window)
      : image_(image), state_(state), dc_(dc), companion_(companion), facts_(facts), window_(window) {}

  int Run() {
    const bool onScreen = IsSheetOnScreen(state_);
    ViewerSettingsBlock& block = Block();
    block.SheetCount = static_cast<std::uint32_t>(facts_.sheetCount);
    if (facts_.sheetCount > 1) state_.SheetLastIndex = facts_.sheetCount - 1;
    if (facts_.SheetHidden(state_.SheetIndex)) {
      if (onScreen) {
        BlankSheetPane(state_, dc_, window_);
        return 1;
      }
      if (block.PrintAllSheets == 0) {
        ShowViewerError(kProtectedOrHiddenId);
        return 0;
      }
      state_.SheetIndex = NextShownSheet(facts_, state_.SheetIndex);
      if (state_.SheetIndex < 0) return 1;
      state_.SheetLayoutReady = 0;
    }
    int sheetPage = 1;
    for (;;) {
      if (!SetUpSheet()) return failed_ ? 0 : 1;
      bool drew = DrawBand();
      if (failed_) return 0;
      if (onScreen) return 1;
      for (;;) {
        if (drew && !FinishPrintedPage(dc_, FooterText(), sheetPage++)) return 0;
        if (!NextBand(state_)) break;
        drew = DrawBand();
        if (failed_) return 0;
      }
      if (block.PrintAllSheets == 0) return 1;
      state_.SheetIndex = NextShownSheet(facts_, state_.SheetIndex);
      if (state_.SheetIndex < 0) return 1;
      state_.SheetLayoutReady = 0;
      state_.SheetFirstColumn = state_.SheetFirstRow = 0;
      sheetPage = 1;
    }
  }

 private:
  bool SetUpSheet() {
    const int sheet = state_.SheetIndex;
    if (!ReadMultiSheetLayout(image_, facts_, sheet, layout_)) return false;
    ViewerSettingsBlock& block = Block();
    if (state_.SheetLayoutReady == 0) {
      state_.SheetColumnCount = layout_.columns;
      state_.SheetRowCount = layout_.rows;
    }
    block.SheetColumns = static_cast<std::uint32_t>(state_.SheetColumnCount);
    block.SheetRows = static_cast<std::uint32_t>(state_.SheetRowCount);
    if (companion_ != nullptr) companionIndex_ = IndexCompanion(*companion_, sheet, layout_.rows);
    if (state_.SheetLayoutReady == 0) {
      if (companionIndex_) {
        for (const auto& [row, format] : companionIndex_->rows) {
          layout_.heights[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(format.Byte(2) * kCompanionPointUnits);
        }
      }
      if (!RecreateEdges(state_, layout_.columns, layout_.rows)) {
        failed_ = true;
        return false;
      }
      CopyLayoutToEdges(state_, layout_);
    }
    sheetStart_ = FindFirstSheetCell(image_.View(), sheet, facts_.firstSheetNumber).value_or(0);
    state_.SheetFrameDrawn = 0;
    SetOrigins(state_);
    return true;
  }

  // The cell at a place, looked up in file order from the record after the last cell found, so a
  // pass over the grid walks the file about once.
  std::optional<MultiSheetCell> CellAt(int column, int row) {
    const std::optional<std::size_t> offset =
        FindSheetCell(image_.View(), searchFrom_, column, row, state_.SheetIndex, facts_.firstSheetNumber);
    if (!offset) return std::nullopt;
    const std::optional<LotusRecord> record = ReadLotusRecord(image_.View(), *offset);
    if (!record) return std::nullopt;
    searchFrom_ = record->NextOffset();
    return DecodeMultiSheetCell(image_, facts_, *record, layout_);
  }

  // The visible grid of the current band, empty cells included; true when a cell was drawn.
  bool DrawBand() {
    DrawSheetFrame(state_, dc_);
    bool drew = false;
    searchFrom_ = sheetStart_;
    for (int row = state_.SheetFirstRow; row <= state_.SheetLastRow && row >= 0; ++row) {
      for (int column = state_.SheetFirstColumn; column <= state_.SheetLastColumn && column >= 0; ++column) {
        if (!Visible(state_, column, row)) continue;
        const std::optional<MultiSheetCell> found = CellAt(column, row);
        if (found && found->hidden) continue;
        LotusCell empty;
        const LotusCell* cell = &empty;
        std::string text;
        if (found) {
          cell = &found->cell;
          text = LotusCellText(*cell, image_.kind);
        } else {
          empty.sheet = state_.SheetIndex;
          empty.column = column;
          empty.row = row;
          ApplyMultiSheetFormat(image_.kind, facts_, empty);
        }
        platform::RECT rect;
        if (!GetCellRect(state_, column, row, state_.SheetIndex, &rect)) continue;
        if (!IsSheetOnScreen(state_) && !text.empty() && !BeginSheetPrintPage(dc_)) {
          failed_ = true;
          return drew;
        }
        const bool red = found && cell->content == LotusCell::kNumber && cell->value < 0;
        CellLooks looks = image_.kind == kLotusWk3 ? CompanionCellLooks(state_, companionIndex_ ? &*companionIndex_ : nullptr, *cell, red)
                                                   : StyledCellLooks(state_, facts_, *cell, red);
        // Empty cells print only on a page that has text.
        if (IsSheetOnScreen(state_) || SheetPrintPageOpen()) DrawCellText(dc_, text, rect, looks);
        drew = drew || !text.empty();
      }
    }
    return drew;
  }

  std::string FooterText() const {
    const auto name = facts_.sheetNames.find(state_.SheetIndex);
    if (name != facts_.sheetNames.end()) {
      std::string text = name->second;
      MapLabelCharacters(text);
      return text;
    }
    return "Sheet: " + std::to_string(state_.SheetIndex + facts_.firstSheetNumber + 1);
  }

  SheetFileImage& image_;
  PreviewState& state_;
  platform::HDC dc_;
  const SheetFileImage* companion_;
  const MultiSheetFacts& facts_;
  platform::HWND window_;
  LotusSheetLayout layout_;
  std::optional<CompanionIndex> companionIndex_;
  std::size_t sheetStart_ = 0;
  std::size_t searchFrom_ = 0;
  bool failed_ = false;
};

}  // namespace

int PaintClassicSheet(SheetFileImage& image, PreviewState& state, platform::HDC dc) {
  state.SheetFrameDrawn = 0;
  if (state.SheetLayoutReady != 0) {
    Block().SheetColumns = static_cast<std::uint32_t>(state.SheetColumnCount);
    Block().SheetRows = static_cast<std::uint32_t>(state.SheetRowCount);
  }
  SetOrigins(state);
  ClassicPainter painter(image, state, dc);
  for (;;) {
    painter.StartBand();
    WalkClassicRecords(image, painter);
    if (painter.Failed()) return 0;
    if (IsSheetOnScreen(state)) {
      // A sheet without cells still shows its headers.
      DrawSheetFrame(state, dc);
      return 1;
    }
    if (painter.Drew() && !FinishPrintedPage(dc, "Sheet: 1", SheetPrintPage())) return 0;
    if (!NextBand(state)) return 1;
  }
}

int PaintMultiSheet(SheetFileImage& image, PreviewState& state, platform::HDC dc, const SheetFileImage* companion,
                    platform::HWND window) {
  state.SheetFrameDrawn = 0;
  const std::optional<MultiSheetFacts> facts = ReadMultiSheetFacts(image);
  if (!facts) return 0;
  if (facts->passwordProtected) {
    if (!IsSheetOnScreen(state)) ShowViewerError(kProtectedOrHiddenId);
    return kSheetProtected;
  }
  MultiPainter painter(image, state, dc, companion, *facts, window);
  return painter.Run();
}

// The painter of the file's kind, with its companion or palette.
int PaintSheetFile(SheetFileImage& image, PreviewState& state, platform::HDC dc, const char* path,
                   platform::HWND window) {
  switch (image.kind) {
    case kLotusWorks:
      state.SheetRowUnitsPerInch = kTwipsPerInch;
      return PaintClassicSheet(image, state, dc);
    case kLotusWk3: {
      SheetFileImage companion;
      const std::string companionPath = FormatCompanionPath(path);
      const bool haveCompanion = !companionPath.empty() && LoadFormatCompanion(companionPath.c_str(), companion);
      return PaintMultiSheet(image, state, dc, haveCompanion ? &companion : nullptr, window);
    }
    case kLotusWk4: {
      CreateSheetPalette();
      const platform::HPALETTE palette = Block().DisplayPalette;
      const platform::HPALETTE previous = palette != nullptr ? platform::SelectPalette(dc, palette, platform::FALSE) : nullptr;
      if (palette != nullptr) platform::RealizePalette(dc);
      const int result = PaintMultiSheet(image, state, dc, nullptr, window);
      if (palette != nullptr) platform::SelectPalette(dc, previous, platform::FALSE);
      return result;
    }
    default:
      return PaintClassicSheet(image, state, dc);
  }
}

}  // namespace lanvik32

extern "C" int Preview123FileW(platform::HWND window, const char* path) {
  using namespace lanvik32;
  ViewerSettingsBlock* block = SettingsBlock();
  PreviewState* state = SheetStateOf(window);
  if (block == nullptr || state == nullptr || block->PrintJobActive != 0) return kSheetNotShown;
  ResetSheetPreview(*block, *state);
  block->SheetDefaultLabelAlign = 0;
  block->SheetTextChunkSize = 0;
  block->SheetCount = 1;
  SheetFileImage image;
  if (LoadSheetFile(path, image) == 0) return kSheetNotShown;
  state->SheetRowUnitsPerInch = kLotusRowUnitsPerInch;
  return PaintSheetInPane(window, *state, [&](platform::HDC dc) {
    EnableSheetControls(*state, true);
    const int result = PaintSheetFile(image, *state, dc, path, window);
    if (state->SelectionKind == kStaleSelectionKind) state->SelectionKind = kSelectionKindNone;
    return result;
  });
}

extern "C" int Print123File(platform::HWND owner, const char* path) {
  using namespace lanvik32;
  ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr) return 1;
  block->SheetFirstColumnNumber = block->SheetFirstRowNumber = 0;
  block->SheetColumns = block->SheetRows = 0;
  block->SheetDefaultLabelAlign = 0;
  block->SheetTextChunkSize = 0;
  block->SheetCount = 1;
  SheetFileImage image;
  const std::string file = path != nullptr ? path : "";
  SheetPrintFamily family;
  family.load = [&](const char* loadPath) {
    if (LoadSheetFile(loadPath, image) == 0) return kSheetForeign;
    if (image.kind == kLotusWk3 || image.kind == kLotusWk4) {
      // Refused before any page starts.
      const std::optional<MultiSheetFacts> facts = ReadMultiSheetFacts(image);
      if (facts && facts->passwordProtected) {
        ShowViewerError(kProtectedOrHiddenId);
        return kSheetRefused;
      }
    }
    return kSheetLoaded;
  };
  family.unload = [&] { image = SheetFileImage{}; };
  family.prepare = [&](PreviewState& scratch) {
    FreeSheetEdges(scratch);
    scratch.SheetLayoutReady = 0;
    scratch.SheetFrameDrawn = 0;
    scratch.SheetFirstColumn = scratch.SheetFirstRow = 0;
    scratch.SheetOriginX = scratch.SheetOriginY = 0;
    scratch.SheetIndex = block->PrintAllSheets != 0 ? 0 : std::max<int>(0, static_cast<int>(block->PrintSheetNumber) - 1);
    scratch.SheetRowUnitsPerInch = kLotusRowUnitsPerInch;
    image.kind = ClassifySheetFile(image.bytes);
  };
  family.paint = [&](PreviewState& scratch, platform::HDC printer) {
    return PaintSheetFile(image, scratch, printer, file.c_str(), 0) == 0 ? 0 : 1;
  };
  return RunSheetPrint(owner, file.c_str(), family);
}
