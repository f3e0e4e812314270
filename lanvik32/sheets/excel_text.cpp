/*
 * Turns worksheets into lines of fixed character columns, or offers their cells one by one to a
 * matcher. WalkExcelText reads the globals once, then locates, reads and walks the worksheets in
 * turn with a single SheetTextWalk, which writes into the shared result. Within a sheet, Walk lays
 * out the columns, Place puts a cell into the current line and FinishLine moves that line to the
 * result. A line ends when the row number changes, so the cells of a row must follow each other to
 * share one.
 */
#include "lanvik32/sheets/excel_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lanvik32/sheets/excel_format.h"
#include "lanvik32/sheets/excel_reader.h"
#include "platform/base/utf8.h"

namespace lanvik32 {
namespace {

// Extra characters past the last column's width, as room for the last cell's spill.
constexpr std::size_t kLineSlack = 10;
constexpr std::uint32_t kMaxRows = 65536;

std::string Utf8Of(std::u32string_view characters) {
  std::string out;
  for (char32_t c : characters) platform::AppendUtf8(out, c);
  return out;
}

class SheetTextWalk {
 public:
  SheetTextWalk(const WorkbookGlobals& globals, const ExcelWalkRequest& request, ExcelWalkResult& result)
      : globals_(globals), request_(request), result_(result), formats_{&globals, request.germanDates, {}} {}

  // Writes the worksheet's lines; true when a find matched.
  bool Walk(const WorksheetContents& sheet) {
    widths_ = ColumnWidthsOf(sheet);
    offsets_.assign(widths_.size() + 1, 0);
    // Running sum of the widths, with one entry more than there are columns: widths 10, 0, 5 give
    // offsets 0, 10, 10, 15. The entry after the last used column is therefore the length of the
    // line.
    for (std::size_t c = 0; c < widths_.size(); ++c) offsets_[c + 1] = offsets_[c] + static_cast<std::size_t>(widths_[c]);
    const std::size_t columns = std::min<std::size_t>(sheet.columns, widths_.size());
    lineLength_ = offsets_[columns] + kLineSlack;
    result_.lineLength = lineLength_;
    // Cell rows are 16-bit: a larger row count (a damaged DIMENSIONS) asks for nothing more.
    hiddenRows_.assign(std::min<std::uint32_t>(sheet.rows, kMaxRows), false);
    for (const RowRecord& record : sheet.rowRecords) {
      if (record.row < hiddenRows_.size() && record.hidden) hiddenRows_[record.row] = true;
    }
    line_.reset();
    for (const ExcelCell& cell : sheet.cells) {
      // A line that has met only skipped cells is still all spaces, so it is kept and reused for
      // the next row instead of being finished.
      if (line_ && lineHoldsCell_ && cell.row != lineRow_) FinishLine();
      if (!line_) {
        line_ = SheetLine(lineLength_, U' ');
        lineHoldsCell_ = false;
      }
      lineRow_ = cell.row;
      if (Place(cell)) return true;
    }
    FinishLine();
    return false;
  }

 private:
  bool Skipped(const ExcelCell& cell) const {
    if (cell.row >= hiddenRows_.size() || hiddenRows_[cell.row]) return true;
    if (cell.column >= widths_.size() || widths_[cell.column] == 0) return true;
    // The start is compared in row order: from column 3 of row 5, the cell at column 2 of row 5 is
    // passed over, while column 0 of row 6 is offered.
    if (request_.matcher) {
      return cell.row < request_.row || (cell.row == request_.row && cell.column < request_.column);
    }
    return request_.scope == ExcelWalkRequest::kOneSheet && request_.selectionKind == 1 &&
           (cell.column != request_.column || cell.row != request_.row);
  }

  // Places one cell; true when the find matched it.
  bool Place(const ExcelCell& cell) {
    if (Skipped(cell)) return false;
    const std::optional<ExcelXf> xf = DecodeXf(globals_, cell.xf);
    if (!xf || xf->hidden) return false;
    // Set before the test for blanks, so a row of nothing but formatted blank cells still gives an
    // empty line.
    lineHoldsCell_ = true;
    if (cell.kind == ExcelCellKind::kBlank) return false;
    const std::size_t offset = offsets_[cell.column];
    const int width = widths_[cell.column];
    int alignment = xf->horizontalAlignment;
    // The text for the matcher is cut from the line at the column's offset, so a find ignores the
    // cell's own alignment and places everything from the left.
    if (request_.matcher) {
      alignment = kAlignLeft;
    } else if (alignment == kAlignGeneral) {
      alignment = cell.kind == ExcelCellKind::kNumber ? kAlignRight : kAlignLeft;
    }
    int placed = 0;
    if (cell.kind == ExcelCellKind::kNumber || cell.kind == ExcelCellKind::kText) {
      const ExcelCellValue value{cell.kind == ExcelCellKind::kText, cell.text, cell.value};
      placed = FormatExcelCell(formats_, value, *line_, offset, width, alignment, xf->formatIndex).placed;
    } else {
      placed = PlaceText(cell.text, *line_, offset, alignment, width);
    }
    if (!request_.matcher) return false;
    // A cell may lie beyond the columns that DIMENSIONS announced: with two columns of width 10
    // the line has 30 characters, but column 9 starts at 90. substr would throw for such a start.
    const std::size_t start = std::min(offset, line_->size());
    const std::string text = Utf8Of(std::u32string_view(*line_).substr(start, static_cast<std::size_t>(placed)));
    if (!request_.matcher(text, cell.column, cell.row)) return false;
    result_.found = true;
    return true;
  }

  void FinishLine() {
    if (line_ && lineHoldsCell_) {
      std::string text = Utf8Of(*line_);
      // For a line of spaces only, find_last_not_of gives npos, and adding 1 wraps to 0, so the
      // whole text is erased.
      text.erase(text.find_last_not_of(' ') + 1);
      result_.text += text;
      result_.text += "\r\n";
    }
    line_.reset();
    lineHoldsCell_ = false;
  }

  const WorkbookGlobals& globals_;
  const ExcelWalkRequest& request_;
  ExcelWalkResult& result_;
  ExcelFormatContext formats_;
  std::vector<int> widths_;
  std::vector<std::size_t> offsets_;
  std::vector<bool> hiddenRows_;
  std::size_t lineLength_ = 0;
  std::optional<SheetLine> line_;
  bool lineHoldsCell_ = false;
  std::uint16_t lineRow_ = 0;
};

}  // namespace

ExcelWalkResult WalkExcelText(std::string_view image, int kind, const ExcelWalkRequest& request) {
  ExcelWalkResult result;
  if (kind == kNotAWorkbook || kind == kBiff2Workbook) return result;
  const std::optional<WorkbookGlobals> globals = ReadWorkbookGlobals(image, kind);
  if (!globals || globals->encrypted) return result;
  result.formatCount = globals->formatRecords.size();
  SheetTextWalk walk(*globals, request, result);
  for (int number = request.sheet;; ++number) {
    std::uint32_t count = 0;
    const std::optional<WorksheetLocation> location = LocateWorksheet(image, number, count);
    if (!location) {
      // Past the last worksheet: done when at least the first one asked for was there.
      result.completed = number > request.sheet;
      return result;
    }
    const bool onlyOne = request.scope == ExcelWalkRequest::kOneSheet;
    if (location->visibility != kSheetVisible) {
      if (onlyOne) return result;
      continue;
    }
    const std::optional<WorksheetContents> sheet = ReadWorksheet(image, *globals, location->bofPosition);
    if (!sheet || sheet->encrypted) {
      // Drops the lines of the worksheets already walked too: one unreadable sheet leaves an
      // empty, not completed result. The walk's reference stays valid, as the object is assigned
      // in place.
      result = ExcelWalkResult{};
      return result;
    }
    if (sheet->protectedSheet) {
      if (onlyOne) return result;
      continue;
    }
    if (walk.Walk(*sheet)) {
      result.completed = true;
      return result;
    }
    if (onlyOne) {
      result.completed = true;
      return result;
    }
  }
}

}  // namespace lanvik32
