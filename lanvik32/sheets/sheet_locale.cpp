// Month and day names and number separators from the user's locale.
#include "lanvik32/sheets/sheet_locale.h"

#include <algorithm>
#include <string>

#include "platform/base/locale.h"

namespace lanvik32 {

namespace {

// Fetches month names, day names and number separators from the user's default locale into plain
// char buffers. The four name getters check their index, turn it into a locale constant and share
// LocaleText, which fills the buffer. LocalizeNumberSeparators stands apart from them and rewrites
// a finished number text in place.
constexpr platform::LCID kUserLocale = platform::LOCALE_USER_DEFAULT;

void LocaleText(platform::LCTYPE type, char* text, std::size_t size) {
  if (text == nullptr || size == 0) return;
  if (platform::GetLocaleInfo(kUserLocale | platform::LOCALE_NOUSEROVERRIDE, type, text, static_cast<int>(size)) == 0) {
    // Too long for the buffer: the part that fits.
    const std::string value = platform::LocaleValue(type).value_or("");
    const std::size_t length = std::min(value.size(), size - 1);
    // copy adds no terminator, so the byte held back by size - 1 takes the NUL.
    value.copy(text, length);
    text[length] = '\0';
  }
}

// The locale numbers its days from Monday (1) to Sunday (7).
platform::LCTYPE DayType(platform::LCTYPE mondayType, int day) {
  // The day constants are consecutive from Monday, so Sunday (0) lands on mondayType + 6 and
  // Wednesday (3) on mondayType + 2.
  return day == 0 ? mondayType + 6 : mondayType + static_cast<platform::LCTYPE>(day) - 1;
}

char FirstCharacter(platform::LCTYPE type, char fallback) {
  const std::string value = platform::LocaleValue(type).value_or("");
  return value.empty() ? fallback : value.front();
}

}  // namespace

void GetMonthName(int month, char* text, std::size_t size) {
  if (month < 0 || month > 11) return;
  LocaleText(platform::LOCALE_SMONTHNAME1 + static_cast<platform::LCTYPE>(month), text, size);
}

void GetMonthAbbreviation(int month, char* text, std::size_t size) {
  if (month < 0 || month > 11) return;
  LocaleText(platform::LOCALE_SABBREVMONTHNAME1 + static_cast<platform::LCTYPE>(month), text, size);
}

void GetDayName(int day, char* text, std::size_t size) {
  if (day < 0 || day > 6) return;
  LocaleText(DayType(platform::LOCALE_SDAYNAME1, day), text, size);
}

void GetDayAbbreviation(int day, char* text, std::size_t size) {
  if (day < 0 || day > 6) return;
  LocaleText(DayType(platform::LOCALE_SABBREVDAYNAME1, day), text, size);
}

void LocalizeNumberSeparators(char* text) {
  if (text == nullptr) return;
  const char thousands = FirstCharacter(platform::LOCALE_STHOUSAND, ',');
  const char decimal = FirstCharacter(platform::LOCALE_SDECIMAL, '.');
  // A single pass looks at each character once, so swapped separators cannot undo each other: with
  // "." for thousands and "," for decimals, "1,234.50" becomes "1.234,50".
  for (char* at = text; *at != '\0'; ++at) {
    if (*at == ',' && thousands != ',') {
      *at = thousands;
    } else if (*at == '.' && decimal != '.') {
      *at = decimal;
    }
  }
}

}  // namespace lanvik32
