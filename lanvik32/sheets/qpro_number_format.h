#pragma once
// Cell texts of Quattro Pro notebooks: the format byte (high nibble the type, low nibble the
// decimals or a special code) applied to a number, the notebook's own user formats, and the
// text a cell record shows with its alignment. Texts go into the caller's buffer of `size`
// bytes (NUL included) and are cut to fit.
#include <cstddef>
#include <string>
#include <vector>

#include "lanvik32/sheets/qpro_reader.h"

namespace lanvik32 {

enum QpFormatType {
  kQpGeneral = 0,
  kQpFixed = 1,
  kQpScientific = 2,
  kQpCurrency = 3,
  kQpPercent = 4,
  kQpComma = 5,
  kQpDateTime = 6,
  kQpUserDefined = 7,
};
inline constexpr int kQpHiddenSpecialCode = 4;

// Types 1 to 6; other types leave the text empty.
void FormatQpNumber(char* text, std::size_t size, double value, int type, int specialCode, int decimals);

// The user format numbered `formatNumber` applied to the value; empty without such a format,
// or when its section is neither a number ('N') nor a date and time ('T') section.
void FormatQpUserNumber(char* text, std::size_t size, const std::vector<QpUserFormat>& formats, double value,
                        int formatNumber);

enum class QpAlign { kLeft, kCentre, kRight };

// What a cell record shows: nothing (hidden by its format, or a value that is not a finite
// number), or a text with its alignment. BLANK records show an empty text.
struct QpCellText {
  bool shown = false;
  std::string text;
  QpAlign align = QpAlign::kLeft;
};
QpCellText FormatQpCell(const QpRecord& record, const QpAttribute* attribute, const std::vector<QpUserFormat>& formats);

}  // namespace lanvik32
