#pragma once
// Quattro Pro for Windows notebooks: the whole file as one image in a moveable block, read as a
// chain of records (16-bit type, 16-bit data length, data). Everything here works on the image
// bytes and checks each length, index and number against them; a chain that does not hold
// together is refused before anything is drawn or written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/global_memory.h"

namespace lanvik32 {

enum QpRecordType : std::uint16_t {
  kQpBof = 0,
  kQpEof = 1,
  kQpActiveRange = 6,
  kQpBlank = 12,
  kQpInteger = 13,
  kQpNumber = 14,
  kQpLabel = 15,
  kQpFormula = 16,
  kQpPassword = 75,
  kQpBeginPage = 202,
  kQpEndPage = 203,
  kQpPageName = 204,
  kQpAttribute = 206,
  kQpFont = 207,
  kQpDefaultRowHeight = 210,
  kQpDefaultColumnWidth = 212,
  kQpRowHeight = 214,
  kQpColumnWidth = 216,
  kQpHiddenRows = 220,
  kQpHiddenColumns = 222,
  kQpUserFormat = 230,
};

inline constexpr int kQpColumnCount = 256;
inline constexpr int kQpDefaultColumnWidthChars = 10;
inline constexpr int kQpDefaultRowHeightTwips = 255;
inline constexpr std::size_t kQpMostUserFormats = 100;
inline constexpr std::size_t kQpNoRecord = static_cast<std::size_t>(-1);

struct QpRecord {
  std::uint16_t type = 0;
  std::string_view data;
  std::size_t offset = 0;  // of the record's header in the image
  std::size_t next = 0;    // offset of the record after it
};

// Records one after another from an offset; Next is false at the end of the image or at a
// record whose length runs past it.
class QpRecordReader {
 public:
  explicit QpRecordReader(std::string_view image, std::size_t offset = 0) : image_(image), offset_(offset) {}
  bool Next(QpRecord& record);

 private:
  std::string_view image_;
  std::size_t offset_;
};

// Kind 1 (version 0x1001) or 2 (0x1002), or 0: not a notebook, or the file cannot be read.
// On 1 or 2 `image` receives a new zero-filled moveable block of the file's size that the caller
// frees, and LoadedFileSize holds the size; "Couldn't allocate memory!" when the block cannot be
// made or locked.
int LoadQpNotebook(const char* path, platform::HGLOBAL* image);

// A loaded notebook, locked for the life of the object and freed with it.
class QpNotebook {
 public:
  explicit QpNotebook(const char* path);
  ~QpNotebook();
  QpNotebook(const QpNotebook&) = delete;
  QpNotebook& operator=(const QpNotebook&) = delete;
  int Kind() const { return kind_; }
  std::string_view Image() const { return image_; }

 private:
  platform::HGLOBAL block_ = nullptr;
  int kind_ = 0;
  std::string_view image_;
};

// The chain holds together: every record lies inside the image, the records that are read
// are long enough for their fields, and the chain reaches its EOF record (a notebook cut short
// would otherwise show only part of its cells without a word).
bool QpRecordsAreSound(std::string_view image);

// Position and attribute number of a cell record (BLANK, INTEGER, NUMBER, LABEL, FORMULA).
struct QpCell {
  int column = 0;
  int page = 0;
  int row = 0;
  int attributeNumber = 0;
};
bool IsQpCellRecord(std::uint16_t type);
QpCell ReadQpCell(const QpRecord& record);

// Value of an INTEGER, NUMBER or FORMULA record as a double.
double QpCellValue(const QpRecord& record);
// Alignment prefix and text of a LABEL record (the text ends at its NUL or the record's end).
char QpLabelPrefix(const QpRecord& record);
std::string_view QpLabelText(const QpRecord& record);

// An attribute record's bytes that are read; the others have no meaning here.
struct QpAttribute {
  std::uint8_t formatByte = 0;
  std::uint8_t alignment = 0;   // 2 left, 3 centre, others right
  std::uint8_t shading = 0xFF;  // low nibble colour 1, high nibble colour 2; 255 no fill
  std::uint8_t blend = 0;       // low 3 bits
  std::uint8_t textColor = 0xFF;  // 255 black
  std::uint8_t font = 0;
  std::uint8_t borderStyles = 0;  // two bits each: left, top, right, bottom
  std::uint8_t borderColorsLeftTop = 0;
  std::uint8_t borderColorsRightBottom = 0;
};
QpAttribute ReadQpAttribute(const QpRecord& record);

// The attribute a cell's attribute number names (number / 8, from 1), or null.
const QpAttribute* FindQpAttribute(const std::vector<QpAttribute>& attributes, int attributeNumber);

struct QpFont {
  int points = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::string face;
};
QpFont ReadQpFont(const QpRecord& record);

// The user formats of a notebook, the first 100 records by their order.
struct QpUserFormat {
  int number = 0;
  std::string text;
};
// Adds the record's format unless the table already holds 100.
void CollectQpUserFormat(const QpRecord& record, std::vector<QpUserFormat>& formats);

// The page number of the notebook's first page (the active range's), 0 without one.
int QpFirstPageNumber(std::string_view image);

// The notebook holds a PASSWORD record before its EOF.
bool QpHasPassword(std::string_view image);

// Begin-of-page records met up to the notebook's last cell record.
int CountQpPages(std::string_view image);

// The begin-of-page record at or after `from` whose page byte less `firstPageNumber` is
// `pageIndex`; kQpNoRecord when the EOF (or the image's end) comes first.
std::size_t FindQpPage(std::string_view image, std::size_t from, int pageIndex, int firstPageNumber);

// Highest column and row of the page's cell records plus one, from its begin-of-page record up
// to its end-of-page record.
struct QpPageExtent {
  int columns = 0;
  int rows = 0;
};
QpPageExtent ComputeQpPageExtent(std::string_view image, std::size_t pageBegin);

// Column widths from the records that set them: the default width (all columns), one column's
// width (low 8 bits kept) and the hidden columns (width 0). Whole characters.
void ApplyQpColumnWidthRecord(const QpRecord& record, std::vector<int>& widths);
// Bits from data 0, least significant first: whether item i is hidden.
bool QpBitIsSet(std::string_view bits, std::size_t index);

}  // namespace lanvik32
