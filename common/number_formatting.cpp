/*
 * Turns byte counts, plain numbers and system times into text for display. Size units come from
 * string resources, and the point in a size is replaced by the user's decimal separator. Plain
 * decimals keep their "." and get commas from InsertThousandsSeparators when grouping is asked
 * for.
 */
#include "common/number_formatting.h"

#include <cstdio>

#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "platform/base/locale.h"

namespace {

constexpr platform::UINT kKilobytes = 65491;
constexpr platform::UINT kBytes = 65492;
constexpr platform::UINT kMegabytes = 65493;
constexpr platform::UINT kGigabytes = 65499;

std::string WithUnit(double amount, platform::UINT unit) {
  char number[64];
  std::snprintf(number, sizeof number, "%0.2f", amount);
  return number + LoadResString(unit);
}

}  // namespace

std::string FormatByteSize(platform::ULONGLONG count) {
  if (count == 0) return "0 " + LoadResString(kBytes);
  std::string text;
  // The thresholds are decimal but the divisors binary, so a size just past a threshold shows as
  // less than one unit: 1000 gives 1000 / 1024 = 0.98KB, and 1000000000 gives 0.93GB.
  if ((count >> 32) != 0 || count >= 1000000000ULL) {
    text = WithUnit(static_cast<double>(count) / (1ULL << 30), kGigabytes);
  } else if (count < 1000) {
    text = std::to_string(count) + " " + LoadResString(kBytes);
  } else if (count < 1000000) {
    text = WithUnit(static_cast<double>(count) / 1024, kKilobytes);
  } else {
    text = WithUnit(static_cast<double>(count) / (1ULL << 20), kMegabytes);
  }
  const std::string separator = platform::UserLocaleProfile().decimalSeparator;
  const std::size_t dot = text.rfind('.');
  if (dot != std::string::npos && !separator.empty() && separator != ".") text.replace(dot, 1, separator);
  return text;
}

std::string FormatDecimalNumber(double value, int decimals, bool groupThousands) {
  if (decimals < 0) decimals = 0;
  // Holds the largest double, which has 309 digits before the point; snprintf cuts a longer text
  // instead of overrunning the buffer.
  char digits[400];
  std::snprintf(digits, sizeof digits, "%.*f", decimals, value);
  std::string text = digits;
  if (groupThousands) InsertThousandsSeparators(text);
  return text;
}

std::string FormatSystemTimeText(const platform::SYSTEMTIME& time) {
  return platform::FormatDate(time, platform::DATE_SHORTDATE) + " " +
         platform::FormatTime(time, platform::TIME_NOSECONDS);
}
