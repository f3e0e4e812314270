// The two format engines of 1-2-3 and Works cell values, the currency symbols by country and the
// worksheet calendar.
#include "lanvik32/sheets/lotus_values.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lanvik32/image/library_state.h"
#include "lanvik32/sheets/sheet_locale.h"
#include "lanvik32/sheets/sheet_values.h"
#include "platform/base/state_root.h"
#include "platform/registry/ini_profile.h"

namespace lanvik32 {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// The serial of 1 January 1970; subtracting it turns a serial from 61 on into days since that
// date.
constexpr std::int64_t kUnixEpochSerial = 25569;
// The worksheets count a 29 February 1900; serials before it are one day earlier than the
// calendar continued from 1 March would make them.
constexpr std::int64_t kLeapDaySerial = 60;
// 31 December 9999.
constexpr double kLastSerial = 2958465.0;

constexpr char kCurrencySettingsFile[] = "123R5.INI";
constexpr char kCurrencySection[] = "SYM_CURRENCIES";
// Country n has the n-th piece, so an entry added or dropped in the middle moves every later
// country. Blanks are part of a symbol, and the single blanks of countries 6 and 22 hold the place
// that PatchBuiltInSymbol overwrites.
constexpr std::string_view kBuiltInSymbols =
    "A;A$;  S; BF;Cr$ ; ;C$;PRC ; Kc;Dkr ; ECU; mk; F; DM; Dr;HK$; Ft;Rs ;Rp ;IR ;L. ; ; LF;Rm ;N$;F ;NZ$;Nkr ; ZI; "
    "Esc.; Lei; R;S$; Sk;SIT ;R;W; Pts; Skr;SFr ;NT$; Bt;$;OTH ;";
// Countries whose symbol follows the amount; their pieces above begin with the blank that parts
// the two. Keep both lists in step.
constexpr unsigned kSymbolBehindCountries[] = {3, 4, 9, 11, 12, 13, 14, 15, 17, 23, 29, 30, 31, 32, 34, 38, 39, 42};

// May be null; the two readers below then answer "not real" and country 0, which lead to whole
// numbers in general formats and to dollar amounts.
ViewerSettingsBlock* Block() { return SettingsBlock(); }

bool ValueIsReal() {
  const ViewerSettingsBlock* block = Block();
  return block != nullptr && block->SheetValueIsReal != 0;
}

unsigned CurrencyCountry() {
  const ViewerSettingsBlock* block = Block();
  return block == nullptr ? 0 : block->SheetCurrencyCountry;
}

// Days since 1 January 1970 of a civil date.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // The year is taken to start in March, so a leap day falls at its very end and the month lengths
  // before it are the same in every year.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  // Months count from March as 0, and (153 * m + 2) / 5 gives the days before month m: 0 for
  // March, 31 for April, 61 for May.
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era is 400 years or 146097 days, and 719468 is the day count of 1 January 1970 from 1 March
  // of year 0. That date has era 4 and day of era 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year. It sets only day, month and year;
// the weekday and the time are left to the caller.
void CivilFromDays(std::int64_t days, SheetDateTime& out) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  // The three corrections take out the leap days passed so far, so that a plain division by 365
  // does not run ahead into the next year.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  out.day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  out.month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  out.year = static_cast<unsigned>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (out.month <= 2 ? 1 : 0));
}

// 0 is Sunday: day 0, 1 January 1970, gives 11 % 7 = 4, a Thursday. Adding 11 also keeps the sum
// positive for days before 1970, whose remainder can be as low as -6.
unsigned WeekdayOf(std::int64_t unixDays) { return static_cast<unsigned>(((unixDays % 7) + 11) % 7); }

void Print(char* text, std::size_t size, const std::string& value) { CopyCut(text, size, value); }

// snprintf cuts a longer result to the buffer and still terminates it. Strings must be passed as
// c_str(), since the arguments go through a C variable argument list.
template <typename... Args>
std::string Formatted(const char* format, Args... args) {
  char buffer[kSheetValueTextSize * 4];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// Months here run from 1 to 12 while the locale call counts from 0. The zeroed buffer makes the
// name empty if nothing is written.
std::string MonthName(unsigned month) {
  char name[kSheetValueTextSize] = {};
  GetMonthName(static_cast<int>(month) - 1, name, sizeof name);
  return name;
}

std::string MonthAbbreviation(unsigned month) {
  char name[kSheetValueTextSize] = {};
  GetMonthAbbreviation(static_cast<int>(month) - 1, name, sizeof name);
  return name;
}

// The plain number of a general or unknown format: all decimals for a floating value.
std::string GeneralText(double value) { return Formatted(ValueIsReal() ? "%f" : "%.0f", value); }

// Steps 2 and 3 of both engines for types 0 to 6 (the extended one only reaches 0 to 4).
void FormatPlainNumber(char* text, std::size_t size, double value, int type, int decimals) {
  // A count outside 0 to 15 gives an empty text in scientific format and the six decimals of "%f"
  // in the others.
  const bool countedDecimals = decimals >= 0 && decimals <= 15;
  if (type == kFormatScientific) {
    Print(text, size, countedDecimals ? Formatted("%.*e", decimals, value) : std::string());
    return;
  }
  // The bare number goes into `text` first, and the currency, comma and percent steps then rewrite
  // it there. Percent values arrive already multiplied: 0.125 with one decimal comes in as 12.5
  // and leaves as "12.5%" before its separators are localized.
  Print(text, size, countedDecimals ? Formatted("%.*f", decimals, value) : Formatted("%f", value));
  switch (type) {
    case kFormatCurrency:
      if (CurrencyCountry() != 0) {
        FormatCountryCurrency(text, size);
      } else {
        FormatDollarAmount(text, size);
      }
      break;
    case kFormatComma:
      GroupThousandsParenthesized(text, size);
      break;
    case kFormatPercent:
      Print(text, size, std::string(text) + "%");
      break;
    default:
      return;
  }
  LocalizeNumberSeparators(text);
}

// Empty pieces between two semicolons are kept, because the position of a piece is its country
// number. Only a final semicolon adds nothing: "1;;3;" gives "1", "" and "3".
std::vector<std::string> SplitSymbols(std::string_view list) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = list.find(';', start);
    if (end == std::string_view::npos) {
      if (start < list.size()) pieces.emplace_back(list.substr(start));
      break;
    }
    pieces.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

struct CurrencySymbol {
  std::string text;
  bool behind = false;
};

// The symbols the string table cannot hold: pound and yen signs of code page 1252.
void PatchBuiltInSymbol(unsigned country, std::string& symbol) {
  struct Patch {
    unsigned country;
    std::size_t position;
    char character;
  };
  static constexpr Patch kPatches[] = {{3, 1, '\xD6'}, {6, 0, '\xA3'}, {8, 3, '\xA5'}, {20, 2, '\xA3'}, {22, 0, '\xA5'}};
  for (const Patch& patch : kPatches) {
    // The position counts bytes from 0, and a symbol too short for it stays as it is. For country
    // 20 the third byte of "IR " is replaced.
    if (patch.country == country && patch.position < symbol.size()) symbol[patch.position] = patch.character;
  }
}

// The user's settings win: a country listed in Modified_Sym takes its symbol and position from its
// own two keys, and a nonzero position puts the symbol behind. Others use the built-in table.
CurrencySymbol SymbolOf(unsigned country) {
  const std::string file = CurrencySettingsPath();
  char modified[256] = {};
  platform::GetPrivateProfileString(kCurrencySection, "Modified_Sym", "", modified, sizeof modified, file.c_str());
  for (const std::string& piece : SplitSymbols(modified)) {
    if (std::strtoul(piece.c_str(), nullptr, 10) != country) continue;
    char symbol[256] = {};
    const std::string symbolKey = Formatted("Country%u_Sym", country);
    const std::string positionKey = Formatted("Country%u_Pos", country);
    platform::GetPrivateProfileString(kCurrencySection, symbolKey.c_str(), "", symbol, sizeof symbol, file.c_str());
    return {symbol, platform::GetPrivateProfileInt(kCurrencySection, positionKey.c_str(), 0, file.c_str()) != 0};
  }
  const std::vector<std::string> builtIn = SplitSymbols(kBuiltInSymbols);
  CurrencySymbol symbol;
  // Country 0 shares the first piece, as 0 - 1 would wrap around in unsigned arithmetic. A number
  // past the table leaves the symbol empty and the amount stands alone.
  const std::size_t piece = country == 0 ? 0 : country - 1;
  if (piece < builtIn.size()) symbol.text = builtIn[piece];
  PatchBuiltInSymbol(country, symbol.text);
  for (const unsigned behind : kSymbolBehindCountries) symbol.behind = symbol.behind || behind == country;
  return symbol;
}

}  // namespace

std::string CurrencySettingsPath() { return platform::UserConfigDir() + "/" + kCurrencySettingsFile; }

bool SheetSerialToDateTime(double value, SheetDateTime& out) {
  // Written as a negation so that NaN is refused along with negative values. The added 1.0 lets
  // times of day within the last date through. `out` is untouched on refusal.
  if (!(value >= 0.0) || value > kLastSerial + 1.0) return false;
  // Fractions of a second are cut, not rounded. For 1.5 this is 129600 seconds: serial 1 and 43200
  // seconds into the day, so 12:00 on 1 January 1900.
  const auto seconds = static_cast<std::int64_t>(value * static_cast<double>(kSecondsPerDay));
  // A value below 1 is a time of day alone; it counts from the first day of 1970.
  const std::int64_t serial = value < 1.0 ? kUnixEpochSerial : seconds / kSecondsPerDay;
  const std::int64_t secondOfDay = seconds % kSecondsPerDay;
  out = SheetDateTime{};
  // The calendar has no such day, so its fields are set by hand. Its weekday is that of the day
  // after 28 February, the same as serial 61 gets.
  if (serial == kLeapDaySerial) {
    const std::int64_t lastOfFebruary = DaysFromCivil(1900, 2, 28);
    out.year = 1900;
    out.month = 2;
    out.day = 29;
    out.weekday = WeekdayOf(lastOfFebruary + 1);
  } else {
    // Serial 59 becomes -25509, 28 February 1900, and serial 61 becomes -25508, 1 March; the extra
    // day below 60 closes the gap left by the leap day.
    const std::int64_t unixDays = serial - kUnixEpochSerial + (serial < kLeapDaySerial ? 1 : 0);
    CivilFromDays(unixDays, out);
    out.weekday = WeekdayOf(unixDays);
  }
  out.hour = static_cast<unsigned>(secondOfDay / 3600);
  out.minute = static_cast<unsigned>(secondOfDay / 60 % 60);
  out.second = static_cast<unsigned>(secondOfDay % 60);
  return true;
}

// Expects the printed number in `text` and rewrites it in place. Parentheses replace the minus
// sign and the symbol stays outside them, so it comes before "(" or after ")".
void FormatCountryCurrency(char* text, std::size_t size) {
  if (text == nullptr || size == 0 || *text == '\0') return;
  const CurrencySymbol symbol = SymbolOf(CurrencyCountry());
  bool negative = false;
  const std::string grouped = GroupedDigits(text, negative);
  const std::string amount = negative ? "(" + grouped + ")" : grouped;
  CopyCut(text, size, symbol.behind ? amount + symbol.text : symbol.text + amount);
}

// The text is emptied first, so a type without a format, or a date code whose value is no date,
// leaves it empty. Types 0 to 6 are plain numbers; for type 7 the special code picks a date, time
// or number.
void FormatClassicNumber(char* text, std::size_t size, double value, int type, int specialCode, int decimals) {
  if (text == nullptr || size == 0) return;
  *text = '\0';
  if (type == kFormatPercent) value *= 100;
  if (type >= 0 && type <= 6) {
    FormatPlainNumber(text, size, value, type, decimals);
    return;
  }
  if (type != 7) return;
  SheetDateTime when;
  // Tested in each date case instead of up front, because codes 14, 15 and the default print the
  // number even when it is no date.
  const bool dated = SheetSerialToDateTime(value, when);
  switch (specialCode) {
    case 2:
      if (dated) Print(text, size, Formatted("%u-%s-%02u", when.day, MonthName(when.month).c_str(), when.year % 100));
      break;
    case 3:
      if (dated) Print(text, size, Formatted("%u-%s", when.day, MonthName(when.month).c_str()));
      break;
    case 4:
      if (dated) Print(text, size, Formatted("%s-%02u", MonthName(when.month).c_str(), when.year % 100));
      break;
    case 7:
      if (dated) FormatTime12Seconds(text, size, when.hour, when.minute, when.second);
      break;
    case 8:
      if (dated) FormatTime12(text, size, when.hour, when.minute);
      break;
    // Serial 25569 gives "01/01/70" here.
    case 9:
      if (dated) Print(text, size, Formatted("%02u/%02u/%02u", when.month, when.day, when.year % 100));
      break;
    case 10:
      if (dated) Print(text, size, Formatted("%02u/%02u", when.month, when.day));
      break;
    case 11:
      if (dated) Print(text, size, Formatted("%u:%02u:%02u", when.hour, when.minute, when.second));
      break;
    case 12:
      if (dated) Print(text, size, Formatted("%u:%02u", when.hour, when.minute));
      break;
    case 14:
    case 15:
      Print(text, size, Formatted(ValueIsReal() ? "%.2f" : "%.0f", value));
      break;
    default:
      Print(text, size, GeneralText(value));
      break;
  }
}

// Differs from FormatClassicNumber in how dates are reached: only types 0 to 4 are plain, and the
// special code has its own meaning under each of the types 5 (numbers, truth values, times), 6
// (dates) and 7 (year or weekday).
void FormatExtendedNumber(char* text, std::size_t size, double value, int type, int specialCode, int decimals) {
  if (text == nullptr || size == 0) return;
  *text = '\0';
  if (type == kFormatPercent) value *= 100;
  if (type >= 0 && type <= 4) {
    FormatPlainNumber(text, size, value, type, decimals);
    return;
  }
  if (type < 5 || type > 7) return;
  SheetDateTime when;
  const bool dated = SheetSerialToDateTime(value, when);
  // Every code without a text of its own.
  const auto general = [&] { Print(text, size, GeneralText(value)); };
  if (type == 5) {
    switch (specialCode) {
      case 0:
        Print(text, size, Formatted(ValueIsReal() ? "%.2f" : "%.0f", value));
        return;
      case 1:
        Print(text, size, value != 0 ? "TRUE" : "FALSE");
        return;
      case 2:
        if (dated) FormatTime12(text, size, when.hour, when.minute);
        return;
      case 3:
        if (dated) FormatTime12Seconds(text, size, when.hour, when.minute, when.second);
        return;
      case 4:
        // Hours run from 0 to 23 here: 0.75 is 64800 seconds and gives "18:00".
        if (dated) Print(text, size, Formatted("%u:%02u", when.hour, when.minute));
        return;
      case 5:
        if (dated) Print(text, size, Formatted("%u:%02u:%02u", when.hour, when.minute, when.second));
        return;
      default:
        general();
        return;
    }
  }
  if (type == 6) {
    // Comes before the date test, so a code above 7 shows the number even when the value is no
    // date.
    if (specialCode > 7) {
      general();
      return;
    }
    if (!dated) return;
    const std::string abbreviation = MonthAbbreviation(when.month);
    switch (specialCode) {
      case 0:
        Print(text, size, Formatted("%u/%u/%02u", when.month, when.day, when.year % 100));
        break;
      case 1:
        Print(text, size, Formatted("%s %u %04u", abbreviation.c_str(), when.day, when.year));
        break;
      case 2:
        Print(text, size, Formatted("%u/%02u", when.month, when.year % 100));
        break;
      case 3:
        Print(text, size, Formatted("%s %04u", abbreviation.c_str(), when.year));
        break;
      case 4:
        Print(text, size, Formatted("%u/%u", when.month, when.day));
        break;
      case 5:
        Print(text, size, Formatted("%s %u", abbreviation.c_str(), when.day));
        break;
      case 6:
        Print(text, size, abbreviation);
        break;
      default:
        Print(text, size, MonthName(when.month));
        break;
    }
    return;
  }
  // Type 7 shows a single part of the date: serial 25569 gives "70" for code 0, "1970" for code 1
  // and weekday 4 for codes 2 and 3.
  switch (specialCode) {
    case 0:
      if (dated) Print(text, size, Formatted("%02u", when.year % 100));
      break;
    case 1:
      if (dated) Print(text, size, Formatted("%04u", when.year));
      break;
    case 2:
      if (dated) GetDayAbbreviation(static_cast<int>(when.weekday), text, size);
      break;
    case 3:
      if (dated) GetDayName(static_cast<int>(when.weekday), text, size);
      break;
    default:
      general();
      break;
  }
}

}  // namespace lanvik32
