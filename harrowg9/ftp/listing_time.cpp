/*
 * Converts listed dates to seconds with its own calendar arithmetic, so server digits outside
 * normal ranges carry over instead of failing. CalendarSeconds is the core: the base and the year
 * guess both build on it. The base and the current year are computed once and then kept for the
 * process.
 */
#include "harrowg9/ftp/listing_time.h"

#include <algorithm>
#include <ctime>

#include "harrowg9/core/process_state.h"

namespace harrowg9 {

namespace {

constexpr std::int64_t kDaySeconds = 86400;
// Listed fields are the server's digits, unchecked; beyond this no date is meant, and within it
// the arithmetic stays in range.
constexpr std::int64_t kFieldLimit = 1000000000;
constexpr std::int64_t kGuessWindowSeconds = 350 * kDaySeconds;

// Rounds down where C++ division rounds to zero: -1 by 12 gives -1, not 0.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
  return value / divisor - ((value % divisor != 0) && ((value < 0) != (divisor < 0)) ? 1 : 0);
}

// Days from 1970-01-01 to the civil date (month 1..12), for any year.
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = FloorDivide(year, 400);
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace

std::int64_t ClampListedField(std::int64_t value) { return std::clamp(value, -kFieldLimit, kFieldLimit); }

std::int64_t CalendarSeconds(std::int64_t year, std::int64_t month, std::int64_t day) {
  month = ClampListedField(month);
  year = ClampListedField(year) + FloorDivide(month, 12);
  // Month 12 of 2023 becomes month 0 of 2024, and month -1 becomes month 11 of 2022.
  month -= FloorDivide(month, 12) * 12;
  return DaysFromCivil(year, month + 1, ClampListedField(day)) * kDaySeconds;
}

std::int64_t ListingTimeBase() {
  static const std::int64_t base = [] {
    const std::time_t zero = 0;
    std::tm broken{};
    if (gmtime_r(&zero, &broken) == nullptr) return std::int64_t{0};
    return -(CalendarSeconds(broken.tm_year + 1900, broken.tm_mon, broken.tm_mday) + broken.tm_hour * 3600 +
             broken.tm_min * 60 + broken.tm_sec);
  }();
  return base;
}

int ListingCurrentYear() {
  static const int year = [] {
    const std::time_t now = std::time(nullptr);
    std::tm broken{};
    return gmtime_r(&now, &broken) ? broken.tm_year + 1900 : 1970;
  }();
  return year;
}

std::int64_t GuessYearDate(int month, int day) {
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  const int current = ListingCurrentYear();
  // On 2024-06-15, July 10 gives 2023, 341 days past; May 1 of 2023 is 411 days past, so 2024 is
  // taken.
  for (int year = current - 1; year < current + 100; ++year) {
    const std::int64_t date = CalendarSeconds(year, month, day);
    if (now - date < kGuessWindowSeconds) return date;
  }
  return 0;
}

std::int64_t WithStartupDaylight(std::int64_t time) {
  const std::time_t value = static_cast<std::time_t>(time);
  std::tm broken{};
  if (localtime_r(&value, &broken) == nullptr) return time;
  // mktime reads the same clock fields under this flag, so the result can differ from `time` by
  // the daylight shift.
  broken.tm_isdst = DaylightFlag;
  return static_cast<std::int64_t>(std::mktime(&broken));
}

}  // namespace harrowg9
