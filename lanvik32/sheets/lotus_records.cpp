// Record framing and field decoding of 1-2-3 and Works worksheets.
#include "lanvik32/sheets/lotus_records.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace lanvik32 {

namespace {

constexpr std::uint16_t kFormatExtension = 0x5402;
constexpr std::uint16_t kFirstMultiSheetCell = 0x0014;
constexpr std::uint16_t kLastMultiSheetCell = 0x001A;
// ExtendedToDouble moves an exponent from this bias to the next one, so that of 1.0 goes from
// 16383 to 1023.
constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;
// The not-available value: the special exponent over the mantissa 0xC000000000000000.
constexpr std::uint64_t kNotAvailableMantissa = 0xC000000000000000ULL;

// Code page 850 characters from 0x80 on, as code page 1252 characters; 0 keeps the character.
constexpr std::array<unsigned char, 128> kLabelCharacters = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFD, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0x00, 0xA0,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0x00, 0x00, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0x00, 0x00, 0x00, 0x00, 0x00, 0xC1, 0xC2, 0xC0, 0xA9, 0x00, 0x00, 0x00, 0x00, 0xA3, 0xA5, 0x03,
    0x07, 0x00, 0x00, 0x1F, 0x00, 0x00, 0xE3, 0xC3, 0x00, 0x09, 0x00, 0x00, 0x00, 0x0A, 0x0E, 0xA8,
    0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 0x95, 0xCD, 0xCE, 0xCF, 0x05, 0x01, 0x00, 0x00, 0x00, 0xCC, 0x00,
    0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xCD, 0xFE, 0xDE, 0xDA, 0xDB, 0xD9, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xB1, 0x00, 0x00, 0xB6, 0xA7, 0xAF, 0x00, 0xB0, 0x00, 0xB7, 0xB9, 0xB3, 0xB2, 0x00, 0xFF,
};

// Multipliers of compressed numbers by bits 1-3, as single-precision constants.
constexpr std::array<float, 8> kCompressedFactors = {5000.0f, 500.0f, 0.05f, 0.005f, 0.0005f, 0.00005f, 0.0625f,
                                                     0.015625f};

std::uint64_t MantissaAt(const LotusRecord& record, std::size_t at) {
  return static_cast<std::uint64_t>(record.Long(at)) | static_cast<std::uint64_t>(record.Long(at + 4)) << 32;
}

}  // namespace

// Word, Long and Double are all built on this check, so none of them needs a bound of its own: a
// Word on a record's last byte gives that byte with a zero high half.
std::uint8_t LotusRecord::Byte(std::size_t at) const {
  return at < data.size() ? static_cast<std::uint8_t>(data[at]) : 0;
}

std::uint16_t LotusRecord::Word(std::size_t at) const {
  return static_cast<std::uint16_t>(Byte(at) | Byte(at + 1) << 8);
}

std::uint32_t LotusRecord::Long(std::size_t at) const {
  return static_cast<std::uint32_t>(Word(at)) | static_cast<std::uint32_t>(Word(at + 2)) << 16;
}

double LotusRecord::Double(std::size_t at) const {
  const std::uint64_t bits = static_cast<std::uint64_t>(Long(at)) | static_cast<std::uint64_t>(Long(at + 4)) << 32;
  return std::bit_cast<double>(bits);
}

std::string LotusRecord::Text(std::size_t at) const {
  // substr throws when the start lies past the end, hence this test first. Without a NUL, find
  // gives npos and the text runs to the record's end.
  if (at >= data.size()) return {};
  const std::string_view rest = data.substr(at);
  return std::string(rest.substr(0, rest.find('\0')));
}

std::optional<LotusRecord> ReadLotusRecord(std::string_view image, std::size_t offset) {
  // The offset is compared before the subtraction, which would otherwise wrap to a huge size and
  // let a header past the image through.
  if (offset > image.size() || image.size() - offset < 4) return std::nullopt;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(image[at])); };
  LotusRecord record;
  record.offset = offset;
  record.opcode = static_cast<std::uint16_t>(byte(offset) | byte(offset + 1) << 8);
  record.length = static_cast<std::uint16_t>(byte(offset + 2) | byte(offset + 3) << 8);
  if (image.size() - offset - 4 < record.length) return std::nullopt;
  // A view into the image, not a copy: the image's bytes must outlive the record and stay where
  // they are.
  record.data = image.substr(offset + 4, record.length);
  return record;
}

// Each step moves on by at least the 4 header bytes, so zero-length records cannot hold the walk
// in place. Once ended it stays ended, and `record` keeps its last value.
bool LotusRecordWalk::Next(LotusRecord& record) {
  if (ended_) return false;
  const std::optional<LotusRecord> next = ReadLotusRecord(image_, offset_);
  if (!next || next->opcode == kLotusEndOfFile) {
    ended_ = true;
    return false;
  }
  record = *next;
  offset_ = record.NextOffset();
  return true;
}

double ExtendedToDouble(const unsigned char* tenBytes) {
  std::uint64_t mantissa = 0;
  for (int i = 7; i >= 0; --i) mantissa = mantissa << 8 | tenBytes[i];
  const unsigned signAndExponent = tenBytes[8] | tenBytes[9] << 8;
  const int exponent = static_cast<int>(signAndExponent & 0x7FFF);
  const std::uint64_t sign = static_cast<std::uint64_t>(signAndExponent >> 15) << 63;
  if (exponent == 0 && mantissa == 0) return std::bit_cast<double>(sign);
  const int rebiased = exponent - kExtendedBias + kDoubleBias;
  // The shifts drop the integer bit here too: the not-available mantissa 0xC000000000000000 leaves
  // 0x0008000000000000, which makes a NaN, while 0x8000000000000000 leaves zero, an infinity.
  if (exponent == 0x7FFF || rebiased >= 0x7FF) {
    return std::bit_cast<double>(sign | 0x7FF0000000000000ULL | (mantissa << 1 >> 12));
  }
  // Exponents of 15360 and below have no normal double and become a zero of the same sign; 15361
  // rebiases to 1, the smallest kept.
  if (rebiased <= 0) return std::bit_cast<double>(sign);
  // The integer bit is explicit in the extended form and implied in a double.
  const std::uint64_t fraction = (mantissa << 1) >> 12;
  // For 1.0 the rebiased exponent is 1023 and the fraction 0, giving 0x3FF0000000000000.
  return std::bit_cast<double>(sign | static_cast<std::uint64_t>(rebiased) << 52 | fraction);
}

bool IsSpecialExtended(const LotusRecord& record, std::size_t at) { return record.Word(at + 8) == 0xFFFF; }

bool IsNotAvailableExtended(const LotusRecord& record, std::size_t at) {
  return IsSpecialExtended(record, at) && MantissaAt(record, at) == kNotAvailableMantissa;
}

// An even value holds a signed integer in its upper 15 bits: 0xFFFE is -1. An odd one holds a
// signed 12-bit multiplier above a 3-bit factor index: 0x0031 has index 0 and multiplier 3, so
// 5000 * 3 = 15000.
double ExpandCompressedNumber(std::int16_t value) {
  if ((value & 1) == 0) return static_cast<double>(value >> 1);
  const int multiplier = value >> 4;
  return static_cast<double>(multiplier) * static_cast<double>(kCompressedFactors[(value >> 1) & 7]);
}

// With bit 1 set the upper 30 bits are a signed integer, so 0x0000000E is 3. Otherwise they are
// the top bits of a double whose rest is zero, and bit 0 asks for a division by 100: 0x40590000 is
// 100, 0x40590001 is 1.
double ExpandWorksNumber(std::uint32_t value) {
  if ((value & 2) != 0) return static_cast<double>(static_cast<std::int32_t>(value) >> 2);
  double result = std::bit_cast<double>(static_cast<std::uint64_t>(value & ~3U) << 32);
  if ((value & 1) != 0) result /= 100;
  return result;
}

// One byte replaces one byte, so the text is mapped in its own buffer. Map a text once only, since
// a second pass would take converted bytes for unconverted ones. Null gives length 0.
std::size_t MapLabelCharacters(char* text) {
  if (text == nullptr) return 0;
  std::size_t length = 0;
  for (; text[length] != '\0'; ++length) {
    const auto c = static_cast<unsigned char>(text[length]);
    if (c >= 0x80 && kLabelCharacters[c - 0x80] != 0) text[length] = static_cast<char>(kLabelCharacters[c - 0x80]);
  }
  return length;
}

void MapLabelCharacters(std::string& text) {
  for (char& character : text) {
    const auto c = static_cast<unsigned char>(character);
    if (c >= 0x80 && kLabelCharacters[c - 0x80] != 0) character = static_cast<char>(kLabelCharacters[c - 0x80]);
  }
}

bool IsFollowedByFormatExtension(std::string_view image, const LotusRecord& record) {
  const std::optional<LotusRecord> next = ReadLotusRecord(image, record.NextOffset());
  return next && next->opcode == kFormatExtension;
}

bool IsMultiSheetCell(std::uint16_t opcode) { return opcode >= kFirstMultiSheetCell && opcode <= kLastMultiSheetCell; }

// The row is the first word, followed by the sheet and column bytes. Data 05 00 03 02 with first
// sheet number 1 is sheet 2, column 2, row 5.
MultiSheetPlace PlaceOfCell(const LotusRecord& record, int firstSheetNumber) {
  return {record.Byte(2) - firstSheetNumber, record.Byte(3), record.Word(0)};
}

bool IsSheetHidden(const LotusRecord& hiddenSheets, int sheet, int firstSheetNumber) {
  for (const char byte : hiddenSheets.data) {
    if (static_cast<unsigned char>(byte) - firstSheetNumber == sheet) return true;
  }
  return false;
}

std::optional<std::size_t> FindFirstSheetCell(std::string_view image, int sheet, int firstSheetNumber) {
  LotusRecordWalk walk(image);
  LotusRecord record;
  while (walk.Next(record)) {
    if (!IsMultiSheetCell(record.opcode)) continue;
    const int cellSheet = PlaceOfCell(record, firstSheetNumber).sheet;
    if (cellSheet == sheet) return record.offset;
    if (cellSheet > sheet) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::size_t> FindSheetCell(std::string_view image, std::size_t from, int column, int row, int sheet,
                                         int firstSheetNumber) {
  LotusRecordWalk walk(image, from);
  LotusRecord record;
  while (walk.Next(record)) {
    if (!IsMultiSheetCell(record.opcode)) continue;
    const MultiSheetPlace place = PlaceOfCell(record, firstSheetNumber);
    if (place.sheet < sheet) continue;
    // Rows rank before columns: in a search for column 3 of row 5, column 9 of row 4 is passed
    // over, while column 4 of row 5 ends it.
    if (place.sheet > sheet || place.row > row || (place.row == row && place.column > column)) return std::nullopt;
    if (place.row == row && place.column == column) return record.offset;
  }
  return std::nullopt;
}

bool FindSheetUsedRange(std::string_view image, int sheet, int firstSheetNumber, int& columns, int& rows) {
  columns = rows = 0;
  bool found = false;
  LotusRecordWalk walk(image);
  LotusRecord record;
  while (walk.Next(record)) {
    if (!IsMultiSheetCell(record.opcode)) continue;
    const MultiSheetPlace place = PlaceOfCell(record, firstSheetNumber);
    // A later sheet ends the scan only after the wanted one has been seen. A single cell in column
    // 4, row 2 gives 5 columns and 3 rows.
    if (place.sheet > sheet && found) break;
    if (place.sheet != sheet) continue;
    found = true;
    columns = std::max(columns, place.column + 1);
    rows = std::max(rows, place.row + 1);
  }
  return found;
}

}  // namespace lanvik32
