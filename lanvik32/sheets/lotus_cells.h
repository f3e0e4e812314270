#pragma once
// The cells of a loaded worksheet as the painter and the text walkers meet them, one pass over
// the records per call: position, value or text, number format, alignment and looks, with the
// column widths, row heights and hidden sheets around them. Nothing is kept between calls.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lanvik32/sheets/lotus_reader.h"
#include "lanvik32/sheets/lotus_records.h"

namespace lanvik32 {

inline constexpr int kAlignLeft = 0;
inline constexpr int kAlignRight = 1;
inline constexpr int kAlignCentre = 2;

// Layout units: columns in characters, rows in 1/32 point (twips in Works sheets).
inline constexpr int kDefaultColumnWidth = 10;
inline constexpr int kDefaultRowHeight = 384;
inline constexpr std::uint16_t kLotusRowUnitsPerInch = 2304;
inline constexpr std::uint32_t kNoFormatWord = 0xFFFFFFFF;

struct LotusCell {
  enum Content { kNumber, kText, kError, kNotAvailable };
  Content content = kNumber;
  int sheet = 0;
  int column = 0;
  int row = 0;
  double value = 0;
  bool valueIsReal = false;
  std::string text;  // labels without their prefix, formula strings
  int alignment = kAlignRight;
  // Number format: engine, type and decimals or special code.
  bool extendedEngine = false;
  int formatType = 0;
  int formatCode = 0;
  bool parentheses = false;
  bool redWhenNegative = false;
  // WK3 and WK4: the cell's format word (kNoFormatWord: none).
  std::uint32_t formatWord = kNoFormatWord;
  // WK4: the style applied (-1: none), and the unstyled word's own alignment bits (1 left,
  // 2 right, 3 centre, 0 none), which only the painter honours.
  int styleIndex = -1;
  int wordAlignment = 0;
  unsigned currencyCountry = 0;
  // Works and format-extension looks.
  std::uint16_t worksFormat = 0;
  std::uint16_t worksBorders = 0;
  std::uint16_t worksBorderColors = 0;
  std::optional<std::size_t> worksFontRecord;  // offset of the cell's Works font record
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::size_t recordOffset = 0;
};

// The text of a cell as the sheets show it: labels as they are, numbers through the engine of
// the cell (SheetValueIsReal and SheetCurrencyCountry set for it), parentheses, the error
// texts, and the WK3/WK4 label characters.
std::string LotusCellText(const LotusCell& cell, int kind);

// Column widths and row heights of one sheet, 0 = hidden.
struct LotusSheetLayout {
  int columns = 0;
  int rows = 0;
  std::vector<std::uint16_t> widths;
  std::vector<std::uint16_t> heights;
  bool ColumnHidden(int column) const { return column < 0 || column >= columns || widths[column] == 0; }
  bool RowHidden(int row) const { return row < 0 || row >= rows || heights[row] == 0; }
};

// What a walk of kinds 1, 5 and 6 tells its user, in record order.
class ClassicSheetEvents {
 public:
  virtual ~ClassicSheetEvents() = default;
  // The sheet's size; widths and heights back to their defaults.
  virtual void Range(const LotusSheetLayout& layout) { (void)layout; }
  // A width or height record changed the layout.
  virtual void LayoutChanged(const LotusSheetLayout& layout) { (void)layout; }
  // A cell to show; false stops the walk.
  virtual bool Cell(const LotusCell& cell, const LotusSheetLayout& layout) = 0;
};
// Walks the records of a two-byte-header or Works sheet. Cells before the range record, outside
// the range, or hidden by their format are not reported; a cell with a format extension is
// reported once, at the extension, in its extended form. The image's kind becomes 6 at the first
// extension-marker record.
void WalkClassicRecords(SheetFileImage& image, ClassicSheetEvents& events);

// The facts of a WK3 or WK4 file that its cells need: one pass over the records.
struct MultiSheetFacts {
  bool passwordProtected = false;
  int firstSheetNumber = 0;
  int columns = 0;
  int rows = 0;
  int sheetCount = 0;
  std::optional<LotusRecord> hiddenSheets;
  // Format words by sheet and row, one per column.
  std::map<std::pair<int, int>, std::vector<std::uint32_t>> formats;
  // WK4 styles by style number, and the first 16 fonts.
  struct Style {
    int fontId = 0;
    bool underline = false;
    int background = -1;  // palette index, -1: none
    int vertical = 0;
    int horizontal = 0;  // 1 left, 2 right, 3 centre, 0 the cell's default
    bool wrap = false;
    unsigned currencyCountry = 0;
    std::uint8_t bytes[15] = {};
  };
  std::map<int, Style> styles;
  struct Font {
    int id = 0;
    int points = 0;
    int colour = 0;
    std::string face;
  };
  std::vector<Font> fonts;
  std::map<int, std::string> sheetNames;

  std::uint32_t FormatWord(int sheet, int column, int row) const;
  bool SheetHidden(int sheet) const;
};
// None when the first record is not a WK3 or WK4 beginning.
std::optional<MultiSheetFacts> ReadMultiSheetFacts(const SheetFileImage& image);

// The layout of one sheet: its used range, then the row heights, the default width, the column
// widths and the hidden columns that name it. False when the sheet has no cell.
bool ReadMultiSheetLayout(const SheetFileImage& image, const MultiSheetFacts& facts, int sheet,
                          LotusSheetLayout& layout);

// The cell's format word at its place, with its WK4 style: type, decimals, parentheses, red,
// alignment and currency country; true when the format hides the cell.
bool ApplyMultiSheetFormat(int kind, const MultiSheetFacts& facts, LotusCell& cell);

// The cell of a WK3 or WK4 cell record with its format; none for a record that is no cell, a
// special value other than not-available, or a value that is not finite. Hidden cells (by
// format, width or height) are reported too: `hidden` tells.
struct MultiSheetCell {
  LotusCell cell;
  bool hidden = false;
};
std::optional<MultiSheetCell> DecodeMultiSheetCell(const SheetFileImage& image, const MultiSheetFacts& facts,
                                                   const LotusRecord& record, const LotusSheetLayout& layout);

}  // namespace lanvik32
