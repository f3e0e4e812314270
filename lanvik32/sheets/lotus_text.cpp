// Fixed-column text of 1-2-3 and Works sheets, and the find walk over their cells.
#include "lanvik32/sheets/lotus_text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "lanvik32/sheets/lotus_cells.h"
#include "lanvik32/sheets/lotus_records.h"

namespace lanvik32 {

namespace {

// Whole lines are produced in chunks of at most this many bytes; the lines after the chunk
// holding the sheet's last cell are left out.
constexpr std::size_t kChunkBytes = 64500;

// A whole sheet of the widest columns (8192 rows of 256 columns 240 wide) holds 503 MB of lines;
// a damaged sheet can name columns whose one line alone is gigabytes long.
constexpr std::size_t kMostGridBytes = std::size_t{512} << 20;

// One sheet's lines. Every line is kept until the sheet ends, so a cell stored out of row order
// still lands in its line.
class SheetTextGrid {
 public:
  // The lines held pass neither `room` (what the output still takes) nor kMostGridBytes.
  SheetTextGrid(const LotusSheetLayout& layout, std::size_t room)
      : rows_(static_cast<std::size_t>(layout.rows)), room_(std::min(room, kMostGridBytes)) {
    std::size_t start = 0;
    for (const std::uint16_t width : layout.widths) {
      starts_.push_back(start);
      widths_.push_back(width);
      start += width;
    }
    textWidth_ = start;
  }

  // False when the line would take the grid past its room.
  bool Place(int column, int row, const std::string& text, int alignment) {
    if (column < 0 || static_cast<std::size_t>(column) >= widths_.size() || row < 0 ||
        static_cast<std::size_t>(row) >= rows_) {
      return true;
    }
    const std::size_t width = widths_[static_cast<std::size_t>(column)];
    std::size_t offset = starts_[static_cast<std::size_t>(column)];
    if (text.size() <= width) {
      if (alignment == kAlignRight) offset += width - text.size();
      if (alignment == kAlignCentre) offset += (width - text.size()) / 2;
    }
    std::string* line = Line(static_cast<std::size_t>(row));
    if (line == nullptr) return false;
    for (std::size_t i = 0; i < text.size() && offset + i < textWidth_; ++i) (*line)[offset + i] = text[i];
    lastRow_ = std::max(lastRow_, static_cast<std::size_t>(row));
    placed_ = true;
    return true;
  }

  // Appends the lines up to the end of the chunk holding the last cell.
  bool Finish(SheetTextOutput& output) {
    if (!placed_) return true;
    const std::size_t lineLength = textWidth_ + 2;
    std::size_t count = rows_;
    if (lineLength * rows_ > kChunkBytes) {
      const std::size_t perChunk = std::max<std::size_t>(1, kChunkBytes / lineLength);
      count = std::min(rows_, (lastRow_ / perChunk + 1) * perChunk);
    }
    const std::string blank = std::string(textWidth_, ' ') + "\r\n";
    for (std::size_t row = 0; row < count; ++row) {
      const std::string& line = row < lines_.size() && !lines_[row].empty() ? lines_[row] : blank;
      if (!output.Append(line.data(), line.size())) return false;
    }
    return true;
  }

 private:
  std::string* Line(std::size_t row) {
    if (lines_.size() <= row) lines_.resize(row + 1);
    if (lines_[row].empty()) {
      const std::size_t lineLength = textWidth_ + 2;
      if (lineLength > room_ - heldBytes_) return nullptr;
      heldBytes_ += lineLength;
      lines_[row] = std::string(textWidth_, ' ') + "\r\n";
    }
    return &lines_[row];
  }

  std::size_t rows_;
  std::size_t room_;
  std::size_t heldBytes_ = 0;
  std::vector<std::size_t> starts_;
  std::vector<std::size_t> widths_;
  std::size_t textWidth_ = 0;
  std::vector<std::string> lines_;
  std::size_t lastRow_ = 0;
  bool placed_ = false;
};

bool PassesFilter(const SheetTextRequest& request, int column, int row) {
  if (request.findWindow != 0) return row > request.row || (row == request.row && column >= request.column);
  if (request.scope != kTextOneSheet) return true;
  switch (request.selectionKind) {
    case 1:
      return column == request.column && row == request.row;
    case 2:
      return column == request.column;
    case 3:
      return row == request.row;
    default:
      return true;
  }
}

// What a walker does with one visible cell: test it (find mode) or place it.
class CellSink {
 public:
  CellSink(const SheetTextRequest& request, SheetTextOutput* output) : request_(request), output_(output) {}

  // False ends the walk: a find hit or an output that failed.
  bool Take(const LotusCell& cell, int kind, const LotusSheetLayout& layout) {
    if (!PassesFilter(request_, cell.column, cell.row)) return true;
    const std::string text = LotusCellText(cell, kind);
    if (request_.findWindow != 0) {
      if (!MatchSheetCell(request_.findWindow, text.c_str(), cell.column, cell.row)) return true;
      found_ = true;
      return false;
    }
    if (output_ == nullptr) return true;
    if (!grid_) grid_.emplace(layout, output_->Room());
    if (grid_->Place(cell.column, cell.row, text, cell.alignment)) return true;
    overflowed_ = true;
    return false;
  }

  // The current sheet's lines go out; the next sheet starts a grid of its own.
  bool EndSheet() {
    if (overflowed_) return false;
    if (!grid_) return true;
    const bool written = grid_->Finish(*output_);
    grid_.reset();
    return written;
  }

  int Result() const {
    if (overflowed_) return 0;
    return request_.findWindow != 0 ? (found_ ? 1 : 0) : 1;
  }

 private:
  const SheetTextRequest& request_;
  SheetTextOutput* output_;
  std::optional<SheetTextGrid> grid_;
  bool found_ = false;
  bool overflowed_ = false;
};

class ClassicTextEvents : public ClassicSheetEvents {
 public:
  ClassicTextEvents(SheetFileImage& image, CellSink& sink) : image_(image), sink_(sink) {}
  bool Cell(const LotusCell& cell, const LotusSheetLayout& layout) override {
    if (layout.ColumnHidden(cell.column)) return true;
    return sink_.Take(cell, image_.kind, layout);
  }

 private:
  SheetFileImage& image_;
  CellSink& sink_;
};

}  // namespace

int WalkClassicText(SheetFileImage& image, const SheetTextRequest& request, SheetTextOutput* output) {
  CellSink sink(request, output);
  ClassicTextEvents events(image, sink);
  WalkClassicRecords(image, events);
  if (request.findWindow == 0 && output != nullptr && !sink.EndSheet()) return 0;
  return sink.Result();
}

int WalkMultiSheetText(SheetFileImage& image, const SheetTextRequest& request, SheetTextOutput* output) {
  const std::optional<MultiSheetFacts> facts = ReadMultiSheetFacts(image);
  if (!facts) return 0;
  if (facts->passwordProtected) return -1;
  const bool oneSheet = request.findWindow != 0 || request.scope == kTextOneSheet;
  CellSink sink(request, output);
  std::size_t start = 0;
  if (oneSheet) {
    if (facts->SheetHidden(request.sheet)) return sink.Result();
    const std::optional<std::size_t> first = FindFirstSheetCell(image.View(), request.sheet, facts->firstSheetNumber);
    if (!first) return sink.Result();
    start = *first;
  }
  int currentSheet = -1;
  bool currentShown = false;
  LotusSheetLayout layout;
  // Cells out of sheet order (a damaged file) come back to a sheet already set up.
  std::map<int, std::optional<LotusSheetLayout>> layouts;
  LotusRecordWalk walk(image.View(), start);
  LotusRecord record;
  while (walk.Next(record)) {
    if (!IsMultiSheetCell(record.opcode)) continue;
    const int sheet = PlaceOfCell(record, facts->firstSheetNumber).sheet;
    if (sheet != currentSheet) {
      if (oneSheet && currentSheet >= 0) break;
      if (!sink.EndSheet()) return 0;
      currentSheet = sheet;
      auto known = layouts.find(sheet);
      if (known == layouts.end()) {
        std::optional<LotusSheetLayout> read;
        if (!facts->SheetHidden(sheet) && ReadMultiSheetLayout(image, *facts, sheet, layout)) read = layout;
        known = layouts.emplace(sheet, std::move(read)).first;
      }
      currentShown = known->second.has_value();
      if (currentShown) layout = *known->second;
    }
    if (!currentShown) continue;
    const std::optional<MultiSheetCell> decoded = DecodeMultiSheetCell(image, *facts, record, layout);
    if (!decoded || decoded->hidden) continue;
    if (!sink.Take(decoded->cell, image.kind, layout)) return sink.Result();
  }
  if (!sink.EndSheet()) return 0;
  return sink.Result();
}

int WalkSheetText(SheetFileImage& image, const SheetTextRequest& request, SheetTextOutput* output) {
  if (image.kind == kLotusWk3 || image.kind == kLotusWk4) return WalkMultiSheetText(image, request, output);
  return WalkClassicText(image, request, output);
}

}  // namespace lanvik32
