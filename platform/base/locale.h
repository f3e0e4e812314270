#pragma once
// The user's locale: date and time pictures, number separators and grouping, month and day names,
// first day of the week, and the formatters that use them.
//
// The profile comes from the C library's locale of the environment (LC_ALL, LC_TIME, LC_NUMERIC,
// LC_MONETARY, LANG), read on first use. A category that names the C/POSIX locale, or a locale
// that is not installed, takes the en-US values. Tests and callers that need fixed output set a
// profile (SetUserLocaleProfile) such as LocaleProfile::EnglishUnitedStates().
//
// Pictures are Windows-style: d dd ddd dddd, M MM MMM MMMM, y yy yyyy, h hh H HH m mm s ss t tt,
// literal text in single quotes ('' is a quote).
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

namespace platform {

using LCID = DWORD;
using LCTYPE = DWORD;

// Every locale id means the user's profile; there is one locale per process.
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
// Accepted and ignored: the profile has no separate user overrides.
constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000;

constexpr DWORD DATE_SHORTDATE = 0x01;
constexpr DWORD DATE_LONGDATE = 0x02;

constexpr DWORD TIME_NOMINUTESORSECONDS = 0x01;
constexpr DWORD TIME_NOSECONDS = 0x02;
constexpr DWORD TIME_NOTIMEMARKER = 0x04;
// Hours 0-23 and no AM/PM marker.
constexpr DWORD TIME_FORCE24HOURFORMAT = 0x08;

constexpr LCTYPE LOCALE_SDECIMAL = 0x0E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x0F;
constexpr LCTYPE LOCALE_SGROUPING = 0x10;
constexpr LCTYPE LOCALE_IDIGITS = 0x11;
constexpr LCTYPE LOCALE_ILZERO = 0x12;
constexpr LCTYPE LOCALE_SCURRENCY = 0x14;
constexpr LCTYPE LOCALE_SMONDECIMALSEP = 0x16;
constexpr LCTYPE LOCALE_SMONTHOUSANDSEP = 0x17;
constexpr LCTYPE LOCALE_SMONGROUPING = 0x18;
constexpr LCTYPE LOCALE_SSHORTDATE = 0x1F;
constexpr LCTYPE LOCALE_SLONGDATE = 0x20;
constexpr LCTYPE LOCALE_S1159 = 0x28;
constexpr LCTYPE LOCALE_S2359 = 0x29;
constexpr LCTYPE LOCALE_SDAYNAME1 = 0x2A;  // Monday; ...7 = Sunday
constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x31;
constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x38;  // January; ...12 = December
constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x44;
constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;
constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;
constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x100C;  // "0" = Monday ... "6" = Sunday
constexpr LCTYPE LOCALE_INEGNUMBER = 0x1010;

struct LocaleProfile {
  std::string shortDate;
  std::string longDate;
  std::string timeFormat;
  std::string am;
  std::string pm;
  std::string decimalSeparator;
  std::string thousandSeparator;
  // Group sizes from the decimal point leftwards, ';'-separated; a final 0 repeats the group
  // before it ("3;0": 1,234,567; "3;2;0": 12,34,567; "3": 1234,567).
  std::string grouping;
  UINT decimalDigits = 2;
  UINT leadingZero = 1;
  // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -".
  UINT negativeNumberOrder = 1;
  std::string monetaryDecimalSeparator;
  std::string monetaryThousandSeparator;
  std::string monetaryGrouping;
  std::string currencySymbol;
  std::array<std::string, 12> monthNames;
  std::array<std::string, 12> abbreviatedMonthNames;
  // Indexed like SYSTEMTIME::wDayOfWeek: 0 = Sunday.
  std::array<std::string, 7> dayNames;
  std::array<std::string, 7> abbreviatedDayNames;
  UINT firstDayOfWeek = 0;  // as wDayOfWeek: 0 = Sunday, 1 = Monday

  static LocaleProfile EnglishUnitedStates();
  static LocaleProfile GermanGermany();
  // Read from the C library's locale of the environment now.
  static LocaleProfile FromEnvironment();
};

// The profile in use: a set one, else the environment's (read once).
LocaleProfile UserLocaleProfile();
void SetUserLocaleProfile(const LocaleProfile& profile);
// Back to the environment's profile, read again on next use.
void ResetUserLocaleProfile();

// Formatters. A date uses its year, month and day (the day of the week is computed), a time its
// hour, minute and second; an invalid one gives "" and ERROR_INVALID_PARAMETER. A picture, when
// given, replaces the profile's (for dates, the DATE_ flags then have no effect).
std::string FormatDate(const SYSTEMTIME& date, DWORD flags, const char* picture = nullptr);
std::string FormatTime(const SYSTEMTIME& time, DWORD flags, const char* picture = nullptr);

// A number given as text: optional '-', digits, optional '.' and digits. Rounded half away from
// zero to the digits asked; "" and ERROR_INVALID_PARAMETER for any other text.
struct NUMBERFMT {
  UINT NumDigits = 2;
  UINT LeadingZero = 1;
  UINT Grouping = 3;  // digits from the left are group sizes, the last repeats: 3, 32; 0 = none
  const char* lpDecimalSep = ".";
  const char* lpThousandSep = ",";
  UINT NegativeOrder = 1;
};
std::string FormatNumber(std::string_view value, const NUMBERFMT* format = nullptr);

// The text of one locale value (LOCALE_* above); none for other types.
std::optional<std::string> LocaleValue(LCTYPE type);

// Buffer forms: the count written including the NUL, or with size 0 the count needed; 0 with
// ERROR_INSUFFICIENT_BUFFER or ERROR_INVALID_PARAMETER. A null date or time means now (local).
int GetDateFormat(LCID locale, DWORD flags, const SYSTEMTIME* date, const char* picture, char* buffer,
                  int size);
int GetTimeFormat(LCID locale, DWORD flags, const SYSTEMTIME* time, const char* picture, char* buffer,
                  int size);
int GetNumberFormat(LCID locale, DWORD flags, const char* value, const NUMBERFMT* format, char* buffer,
                    int size);
int GetLocaleInfo(LCID locale, LCTYPE type, char* buffer, int size);

}  // namespace platform
