#include "lanvik32/sheets/qpro_text.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "lanvik32/sheets/qpro_number_format.h"
#include "lanvik32/sheets/qpro_reader.h"

namespace lanvik32 {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// One page's lines. Rows are kept until the page ends, whatever order the cells come in; rows
// without a cell are written as blank lines.
class PageBlock {
 public:
  PageBlock(int rows, std::size_t textWidth) : lines_(static_cast<std::size_t>(rows)), textWidth_(textWidth) {}

  void Place(int row, std::size_t offset, std::size_t width, const std::string& text, QpAlign align) {
    std::string& line = lines_[static_cast<std::size_t>(row)];
    if (line.empty()) line.assign(textWidth_, ' ');
    std::size_t start = offset;
    if (text.size() <= width) {
      if (align == QpAlign::kRight) start += width - text.size();
      else if (align == QpAlign::kCentre) start += (width - text.size()) / 2;
    }
    for (std::size_t i = 0; i < text.size() && start + i < textWidth_; ++i) line[start + i] = text[i];
  }

  bool WriteTo(const std::function<bool(std::string_view)>& write) const {
    const std::string blank = std::string(textWidth_, ' ') + std::string(kLineEnd);
    for (const std::string& line : lines_) {
      if (line.empty() ? !write(blank) : !write(line) || !write(kLineEnd)) return false;
    }
    return true;
  }

 private:
  std::vector<std::string> lines_;
  std::size_t textWidth_;
};

class Walker {
 public:
  Walker(std::string_view image, const QpWalkRequest& request, const std::function<bool(std::string_view)>& write)
      : image_(image), request_(request), write_(write), pageIndex_(request.pageIndex) {}

  QpWalkResult Run() {
    if (!QpRecordsAreSound(image_)) return QpWalkResult::kFailed;
    QpRecordReader reader(image_);
    QpRecord record;
    while (reader.Next(record)) {
      switch (record.type) {
        case kQpEof:
          return QpWalkResult::kDone;
        case kQpPassword:
          return QpWalkResult::kProtected;
        case kQpActiveRange:
          firstPageNumber_ = record.data[1] & 0xFF;
          break;
        case kQpBeginPage: {
          const std::size_t page = FindQpPage(image_, record.offset, pageIndex_, firstPageNumber_);
          if (page == kQpNoRecord) return QpWalkResult::kDone;
          BeginPage(page);
          reader = QpRecordReader(image_, page);
          reader.Next(record);
          break;
        }
        case kQpEndPage: {
          if (!inPage_) break;
          inPage_ = false;
          if (IsFinding() && OfferCandidates()) return QpWalkResult::kFound;
          if (block_.has_value() && !IsFinding() && !block_->WriteTo(write_)) return QpWalkResult::kFailed;
          block_.reset();
          if (request_.scope == QpWalkRequest::kOnePage) return QpWalkResult::kDone;
          ++pageIndex_;
          break;
        }
        case kQpAttribute:
          attributes_.push_back(ReadQpAttribute(record));
          break;
        case kQpUserFormat:
          CollectQpUserFormat(record, userFormats_);
          break;
        case kQpDefaultColumnWidth: case kQpColumnWidth: case kQpHiddenColumns:
          if (inPage_) ApplyQpColumnWidthRecord(record, widths_);
          break;
        case kQpHiddenRows:
          for (std::size_t row = 0; inPage_ && row < rowVisible_.size(); ++row)
            if (QpBitIsSet(record.data, row)) rowVisible_[row] = false;
          break;
        case kQpInteger: case kQpNumber: case kQpLabel: case kQpFormula:
          if (inPage_ && Cell(record)) return QpWalkResult::kFound;
          break;
        default:
          break;
      }
    }
    return QpWalkResult::kDone;
  }

 private:
  bool IsFinding() const { return static_cast<bool>(request_.match); }

  void BeginPage(std::size_t page) {
    const QpPageExtent extent = ComputeQpPageExtent(image_, page);
    extent_ = extent;
    rowVisible_.assign(static_cast<std::size_t>(extent.rows), true);
    widths_.assign(kQpColumnCount, kQpDefaultColumnWidthChars);
    block_.reset();
    inPage_ = true;
  }

  // The page's cells from the start of the search are offered in row order, whatever order
  // their records come in, so that no match is passed over by the next search.
  bool OfferCandidates() {
    std::stable_sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
      return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const Candidate& candidate : candidates_)
      if (request_.match(candidate.text.c_str(), candidate.column, candidate.row)) return true;
    candidates_.clear();
    return false;
  }

  // True on a find match.
  bool Cell(const QpRecord& record) {
    const QpCell cell = ReadQpCell(record);
    if (cell.column >= kQpColumnCount || cell.row >= extent_.rows || !rowVisible_[static_cast<std::size_t>(cell.row)] ||
        widths_[static_cast<std::size_t>(cell.column)] == 0)
      return false;
    if (IsFinding()) {
      if (cell.row < request_.row || (cell.row == request_.row && cell.column < request_.column)) return false;
    } else if (request_.scope == QpWalkRequest::kOnePage && request_.selectionKind == 1 &&
               (cell.column != request_.column || cell.row != request_.row)) {
      return false;
    }
    const QpCellText text = FormatQpCell(record, FindQpAttribute(attributes_, cell.attributeNumber), userFormats_);
    if (!text.shown) return false;
    if (IsFinding()) {
      candidates_.push_back(Candidate{cell.row, cell.column, text.text});
      return false;
    }
    if (!block_.has_value()) {
      const auto end = widths_.begin() + extent_.columns;
      block_.emplace(extent_.rows, static_cast<std::size_t>(std::accumulate(widths_.begin(), end, 0)));
    }
    const auto start = widths_.begin() + cell.column;
    const std::size_t offset = static_cast<std::size_t>(std::accumulate(widths_.begin(), start, 0));
    block_->Place(cell.row, offset, static_cast<std::size_t>(*start), text.text, text.align);
    return false;
  }

  std::string_view image_;
  const QpWalkRequest& request_;
  const std::function<bool(std::string_view)>& write_;
  int pageIndex_;
  int firstPageNumber_ = 0;
  bool inPage_ = false;
  QpPageExtent extent_;
  std::vector<bool> rowVisible_;
  std::vector<int> widths_;
  std::vector<QpAttribute> attributes_;
  std::vector<QpUserFormat> userFormats_;
  std::optional<PageBlock> block_;
  struct Candidate {
    int row;
    int column;
    std::string text;
  };
  std::vector<Candidate> candidates_;
};

}  // namespace

QpWalkResult WalkQpText(std::string_view image, const QpWalkRequest& request,
                        const std::function<bool(std::string_view text)>& write) {
  return Walker(image, request, write).Run();
}

}  // namespace lanvik32
