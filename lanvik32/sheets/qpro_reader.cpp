#include "lanvik32/sheets/qpro_reader.h"

#include <algorithm>
#include <cstring>

#include "lanvik32/documents/document_bytes.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/base/files.h"

namespace lanvik32 {

namespace {

constexpr unsigned kNoMemoryMessage = 483;
constexpr std::size_t kHeaderSize = 4;

// Bytes a record must hold for the fields that are read from it.
std::size_t LeastDataSize(std::uint16_t type) {
  switch (type) {
    case kQpBof: case kQpDefaultRowHeight: case kQpDefaultColumnWidth: case kQpUserFormat: case kQpActiveRange:
      return 2;
    case kQpBeginPage:
      return 1;
    case kQpBlank:
      return 6;
    case kQpInteger:
      return 8;
    case kQpLabel:
      return 7;
    case kQpNumber: case kQpFormula:
      return 14;
    case kQpAttribute:
      return 9;
    case kQpFont: case kQpRowHeight: case kQpColumnWidth:
      return 4;
    default:
      return 0;
  }
}

std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

bool QpRecordReader::Next(QpRecord& record) {
  if (offset_ > image_.size() || image_.size() - offset_ < kHeaderSize) return false;
  const std::size_t length = Word16At(image_, offset_ + 2);
  if (image_.size() - offset_ - kHeaderSize < length) return false;
  record.type = Word16At(image_, offset_);
  record.data = image_.substr(offset_ + kHeaderSize, length);
  record.offset = offset_;
  record.next = offset_ + kHeaderSize + length;
  offset_ = record.next;
  return true;
}

int LoadQpNotebook(const char* path, platform::HGLOBAL* image) {
  *image = nullptr;
  std::string bytes;
  if (path == nullptr || !platform::ReadWholeFile(path, bytes)) return 0;
  if (bytes.size() < 6 || bytes[0] != 0 || bytes[1] != 0 || Word16At(bytes, 2) > 2 || bytes[5] != 0x10) return 0;
  const int kind = bytes[4] == 0x01 ? 1 : bytes[4] == 0x02 ? 2 : 0;
  if (kind == 0) return 0;
  platform::HGLOBAL block = platform::GlobalAlloc(platform::GHND, bytes.size());
  void* memory = block != nullptr ? platform::GlobalLock(block) : nullptr;
  if (memory == nullptr) {
    if (block != nullptr) platform::GlobalFree(block);
    ShowViewerError(kNoMemoryMessage);
    return 0;
  }
  std::memcpy(memory, bytes.data(), bytes.size());
  platform::GlobalUnlock(block);
  if (ViewerSettingsBlock* settings = SettingsBlock()) settings->LoadedFileSize = static_cast<std::uint32_t>(bytes.size());
  *image = block;
  return kind;
}

QpNotebook::QpNotebook(const char* path) {
  kind_ = LoadQpNotebook(path, &block_);
  if (kind_ == 0) return;
  image_ = std::string_view(static_cast<const char*>(platform::GlobalLock(block_)), platform::GlobalSize(block_));
}

QpNotebook::~QpNotebook() {
  if (block_ == nullptr) return;
  platform::GlobalUnlock(block_);
  platform::GlobalFree(block_);
}

bool QpRecordsAreSound(std::string_view image) {
  QpRecordReader reader(image);
  QpRecord record;
  while (reader.Next(record)) {
    if (record.data.size() < LeastDataSize(record.type)) return false;
    if (record.type == kQpEof) return true;
  }
  return false;
}

bool IsQpCellRecord(std::uint16_t type) { return type >= kQpBlank && type <= kQpFormula; }

QpCell ReadQpCell(const QpRecord& record) {
  return QpCell{ByteAt(record.data, 0), ByteAt(record.data, 1), Word16At(record.data, 2), Word16At(record.data, 4)};
}

double QpCellValue(const QpRecord& record) {
  // Stored as two's complement: the notebook's own -5 is 0xFFFB, not 65531.
  if (record.type == kQpInteger) return static_cast<std::int16_t>(Word16At(record.data, 6));
  double value = 0;
  if (record.data.size() >= 14) std::memcpy(&value, record.data.data() + 6, sizeof value);
  return value;
}

char QpLabelPrefix(const QpRecord& record) { return static_cast<char>(ByteAt(record.data, 6)); }

std::string_view QpLabelText(const QpRecord& record) {
  return record.data.size() > 7 ? UpToNul(record.data.substr(7)) : std::string_view();
}

QpAttribute ReadQpAttribute(const QpRecord& record) {
  const std::string_view d = record.data;
  QpAttribute attribute;
  attribute.formatByte = ByteAt(d, 0);
  attribute.alignment = ByteAt(d, 1) & 0x07;
  attribute.shading = ByteAt(d, 2);
  attribute.blend = ByteAt(d, 3) & 0x07;
  attribute.textColor = ByteAt(d, 3) == 0xFF ? 0xFF : ByteAt(d, 3) >> 4;
  attribute.font = ByteAt(d, 4);
  attribute.borderStyles = ByteAt(d, 5);
  attribute.borderColorsLeftTop = ByteAt(d, 7);
  attribute.borderColorsRightBottom = ByteAt(d, 8);
  return attribute;
}

const QpAttribute* FindQpAttribute(const std::vector<QpAttribute>& attributes, int attributeNumber) {
  const int number = attributeNumber / 8;
  if (number < 1 || static_cast<std::size_t>(number) > attributes.size()) return nullptr;
  return &attributes[static_cast<std::size_t>(number) - 1];
}

QpFont ReadQpFont(const QpRecord& record) {
  const unsigned flags = Word16At(record.data, 2);
  QpFont font;
  font.points = Word16At(record.data, 0) & 0x7FFF;
  font.bold = (flags & 0x01) != 0;
  font.italic = (flags & 0x02) != 0;
  font.underline = (flags & 0x04) != 0;
  font.strikeOut = (flags & 0x20) != 0;
  if (record.data.size() > 4) font.face = std::string(UpToNul(record.data.substr(4)));
  return font;
}

void CollectQpUserFormat(const QpRecord& record, std::vector<QpUserFormat>& formats) {
  if (formats.size() >= kQpMostUserFormats || record.data.size() < 2) return;
  formats.push_back(QpUserFormat{Word16At(record.data, 0), std::string(UpToNul(record.data.substr(2)))});
}

int QpFirstPageNumber(std::string_view image) {
  QpRecordReader reader(image);
  QpRecord record;
  while (reader.Next(record) && record.type != kQpEof) {
    if (record.type == kQpActiveRange) return ByteAt(record.data, 1);
    if (record.type == kQpBeginPage) break;
  }
  return 0;
}

bool QpHasPassword(std::string_view image) {
  QpRecordReader reader(image);
  QpRecord record;
  while (reader.Next(record) && record.type != kQpEof)
    if (record.type == kQpPassword) return true;
  return false;
}

int CountQpPages(std::string_view image) {
  QpRecordReader reader(image);
  QpRecord record;
  int pages = 0;
  int pagesAtLastCell = 0;
  while (reader.Next(record) && record.type != kQpEof) {
    if (record.type == kQpBeginPage) ++pages;
    if (IsQpCellRecord(record.type)) pagesAtLastCell = pages;
  }
  return pagesAtLastCell;
}

std::size_t FindQpPage(std::string_view image, std::size_t from, int pageIndex, int firstPageNumber) {
  QpRecordReader reader(image, from);
  QpRecord record;
  while (reader.Next(record) && record.type != kQpEof) {
    if (record.type == kQpBeginPage && !record.data.empty() && ByteAt(record.data, 0) - firstPageNumber == pageIndex)
      return record.offset;
  }
  return kQpNoRecord;
}

QpPageExtent ComputeQpPageExtent(std::string_view image, std::size_t pageBegin) {
  QpRecordReader reader(image, pageBegin);
  QpRecord record;
  QpPageExtent extent;
  if (!reader.Next(record)) return extent;  // the begin-of-page record itself
  while (reader.Next(record) && record.type != kQpEndPage && record.type != kQpEof) {
    if (!IsQpCellRecord(record.type) || record.data.size() < 6) continue;
    const QpCell cell = ReadQpCell(record);
    extent.columns = std::max(extent.columns, cell.column + 1);
    extent.rows = std::max(extent.rows, cell.row + 1);
  }
  return extent;
}

void ApplyQpColumnWidthRecord(const QpRecord& record, std::vector<int>& widths) {
  switch (record.type) {
    case kQpDefaultColumnWidth:
      std::fill(widths.begin(), widths.end(), (Word16At(record.data, 0) & 0x7FFF) / 100);
      break;
    case kQpColumnWidth: {
      const std::size_t column = Word16At(record.data, 0);
      if (column < widths.size()) widths[column] = ((Word16At(record.data, 2) & 0x7FFF) / 100) & 0xFF;
      break;
    }
    case kQpHiddenColumns:
      for (std::size_t column = 0; column < widths.size(); ++column)
        if (QpBitIsSet(record.data, column)) widths[column] = 0;
      break;
    default:
      break;
  }
}

bool QpBitIsSet(std::string_view bits, std::size_t index) {
  return index / 8 < bits.size() && (ByteAt(bits, index / 8) >> (index % 8) & 1) != 0;
}

}  // namespace lanvik32
