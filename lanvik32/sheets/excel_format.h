#pragma once
// Excel number formats: a cell's format string resolved from its XF's format index, its
// sections, placeholders, literals, colours and date and time codes applied to the value, and
// the text placed aligned into a line of character columns.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "lanvik32/sheets/excel_reader.h"

namespace lanvik32 {

// A text line of fixed character columns (one code point each).
using SheetLine = std::u32string;

enum ExcelAlignment : int { kAlignGeneral = 0, kAlignLeft = 1, kAlignCentre = 2, kAlignRight = 3 };

// Copies UTF-8 text into the line at `position`: left (alignment 1, any value but 2 and 3, or a
// text wider than `width`), right or centred within `width`. Nothing is written past the line's
// end. Returns the characters copied.
int PlaceText(std::string_view text, SheetLine& line, std::size_t position, int alignment, int width);

// The format string of a format index; nothing when a BIFF3/BIFF4 index has no FORMAT record
// (the cell shows nothing). An index without a built-in format gives an empty string.
std::optional<std::string> ResolveExcelFormat(const WorkbookGlobals& globals, std::uint16_t formatIndex);

struct ExcelCellValue {
  bool isText = false;
  std::string_view text;  // UTF-8
  double value = 0;
};

struct FormattedCell {
  int placed = 0;    // characters written at the position; 0: the cell shows nothing
  bool red = false;  // the format asks for red and the value is negative
};

struct ExcelFormatContext {
  const WorkbookGlobals* globals = nullptr;
  bool germanDates = false;  // the user's locale is German: its date styles replace the US ones
  // Format strings already resolved in this walk, by format index.
  mutable std::map<std::uint16_t, std::optional<std::string>> resolved;
};

// Formats the cell with its format index and places it in `width` columns at `position`.
FormattedCell FormatExcelCell(const ExcelFormatContext& context, const ExcelCellValue& cell, SheetLine& line,
                              std::size_t position, int width, int alignment, std::uint16_t formatIndex);

// What a resolved format makes of a cell before it is placed.
struct AppliedFormat {
  bool shown = true;        // false: a date out of range, the cell shows nothing
  std::string text;         // UTF-8
  bool unformatted = false; // the cell's own text, placed with its alignment
  char fill = 0;            // '*': the character that fills the column first
  bool red = false;
};
AppliedFormat ApplyExcelFormat(std::string format, const ExcelCellValue& cell, bool germanDates);

// True when the user's locale is German (its date styles apply).
bool UserLocaleWantsGermanDates();

}  // namespace lanvik32
