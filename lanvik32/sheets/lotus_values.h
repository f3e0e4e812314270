#pragma once
// Cell values of 1-2-3, Symphony and Works worksheets as text: the classic engine of
// two-byte-header, WK3 and WK4 sheets and the extended engine of Works sheets and format
// extensions. Both write into the caller's buffer of `size` bytes and cut what does not fit.
// SheetValueIsReal and SheetCurrencyCountry of the settings block steer them.
#include <cstddef>
#include <string>

namespace lanvik32 {

// Format types shared by both engines.
inline constexpr int kFormatScientific = 1;
inline constexpr int kFormatCurrency = 2;
inline constexpr int kFormatPercent = 3;
inline constexpr int kFormatComma = 4;

void FormatClassicNumber(char* text, std::size_t size, double value, int type, int specialCode, int decimals);
void FormatExtendedNumber(char* text, std::size_t size, double value, int type, int specialCode, int decimals);

// In place: grouped digits with the currency symbol of SheetCurrencyCountry in front or behind,
// a negative amount in parentheses. The symbols come from "123R5.INI" in the user's settings
// folder (section SYM_CURRENCIES) when it lists the country, else from the built-in list.
void FormatCountryCurrency(char* text, std::size_t size);

// The calendar of a day serial number (1 = 1 January 1900, 60 = the 29 February 1900 the
// worksheets count): false for a value that names no date (negative or too large).
struct SheetDateTime {
  unsigned year = 0;
  unsigned month = 0;  // 1..12
  unsigned day = 0;
  unsigned weekday = 0;  // 0 = Sunday
  unsigned hour = 0;
  unsigned minute = 0;
  unsigned second = 0;
};
bool SheetSerialToDateTime(double value, SheetDateTime& out);

// The settings file of the currency symbols, in the user's settings folder.
std::string CurrencySettingsPath();

}  // namespace lanvik32
