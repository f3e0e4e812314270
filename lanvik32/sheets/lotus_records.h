#pragma once
// The record framing shared by 1-2-3, Symphony and Works worksheets and their WK3 format
// companions: a 16-bit opcode, a 16-bit length and the data, little-endian. A walk ends at the
// end-of-file record or where a record would run past the image; reads of fields beyond a
// record's data give zeros, so a short record never reaches outside the image.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lanvik32 {

inline constexpr std::uint16_t kLotusEndOfFile = 0x0001;

struct LotusRecord {
  std::uint16_t opcode = 0;
  std::uint16_t length = 0;
  std::size_t offset = 0;  // of the record's header in the image
  std::string_view data;

  std::size_t NextOffset() const { return offset + 4 + length; }
  std::uint8_t Byte(std::size_t at) const;
  std::uint16_t Word(std::size_t at) const;
  std::int16_t Short(std::size_t at) const { return static_cast<std::int16_t>(Word(at)); }
  std::uint32_t Long(std::size_t at) const;
  double Double(std::size_t at) const;
  // The NUL-terminated text from `at`, ending at the record's end at the latest.
  std::string Text(std::size_t at) const;
};

// The record at `offset`; none when its header or data would run past the image.
std::optional<LotusRecord> ReadLotusRecord(std::string_view image, std::size_t offset);

// Records in file order, from `offset`, up to the end-of-file record (not returned).
class LotusRecordWalk {
 public:
  explicit LotusRecordWalk(std::string_view image, std::size_t offset = 0) : image_(image), offset_(offset) {}
  bool Next(LotusRecord& record);

 private:
  std::string_view image_;
  std::size_t offset_;
  bool ended_ = false;
};

// An 80-bit extended value (64-bit mantissa with its integer bit, then sign and exponent) as a
// double: exponent rebiased, mantissa cut to 52 bits; zero stays zero.
double ExtendedToDouble(const unsigned char* tenBytes);
// The exponent word of an extended value at `at` is 0xFFFF: one of the sheet's special values.
bool IsSpecialExtended(const LotusRecord& record, std::size_t at);
// The not-available value among them.
bool IsNotAvailableExtended(const LotusRecord& record, std::size_t at);

// WK3 and WK4 16-bit compressed numbers, and the 32-bit ones of Works.
double ExpandCompressedNumber(std::int16_t value);
double ExpandWorksNumber(std::uint32_t value);

// Code page 850 label characters to code page 1252, in place; the text's length.
std::size_t MapLabelCharacters(char* text);
void MapLabelCharacters(std::string& text);

// The record right after `record` is a format extension (0x5402).
bool IsFollowedByFormatExtension(std::string_view image, const LotusRecord& record);

// WK3 and WK4 cell records (0x0014 to 0x001A) and their header: row, sheet, column.
bool IsMultiSheetCell(std::uint16_t opcode);
struct MultiSheetPlace {
  int sheet = 0;
  int column = 0;
  int row = 0;
};
MultiSheetPlace PlaceOfCell(const LotusRecord& record, int firstSheetNumber);

// One of the hidden-sheets record's bytes, less the first sheet number, is `sheet`.
bool IsSheetHidden(const LotusRecord& hiddenSheets, int sheet, int firstSheetNumber);
// The first cell record of the sheet; none when it has none. Cells come in sheet order.
std::optional<std::size_t> FindFirstSheetCell(std::string_view image, int sheet, int firstSheetNumber);
// The cell at (column, row) of the sheet, searched from `from` onwards in sheet, row, column
// order; none once the place is passed.
std::optional<std::size_t> FindSheetCell(std::string_view image, std::size_t from, int column, int row, int sheet,
                                         int firstSheetNumber);
// One more than the largest column and row of the sheet's cells; false when it has none.
bool FindSheetUsedRange(std::string_view image, int sheet, int firstSheetNumber, int& columns, int& rows);

}  // namespace lanvik32
