/*
 * Converts between 64-bit time values, local calendar fields and packed FAT stamps. ToLocalParts
 * and MakeLocalTime wrap the C library's two conversions, and the midnight, never and FAT
 * functions are built from them, so their results follow the process's time zone. DayNumber needs
 * neither: it is plain integer arithmetic on the parts.
 */
#include "hgmsche/core/schedule_time.h"

#include <ctime>

namespace hgmsche {

LocalTimeParts ToLocalParts(ScheduleTime time) {
  const std::time_t value = static_cast<std::time_t>(time);
  std::tm local{};
  if (!localtime_r(&value, &local)) return {};
  return LocalTimeParts{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday + 1,
                        local.tm_hour, local.tm_min};
}

ScheduleTime MakeLocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // Left at the initial 0, a summer date would be read as standard time and come out an hour off.
  local.tm_isdst = -1;
  return static_cast<ScheduleTime>(std::mktime(&local));
}

bool DosDateTimeToTime(std::uint16_t date, std::uint16_t time, ScheduleTime& result) {
  const int year = 1980 + (date >> 9);
  // For example, date 23151 is 45 << 9 | 3 << 5 | 15, which is 2025-03-15; time 28079 is 13 << 11
  // | 45 << 5 | 15, which is 13:45:30.
  const int month = (date >> 5) & 0x0F;
  const int day = date & 0x1F;
  const int hour = time >> 11;
  const int minute = (time >> 5) & 0x3F;
  const int second = (time & 0x1F) * 2;
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return false;
  const ScheduleTime made = MakeLocalTime(year, month, day, hour, minute, second);
  // A day past the month's end comes back in the next month.
  if (made == -1 || ToLocalParts(made).day != day) return false;
  // Written on success alone, so a refused stamp leaves the caller's value as it was.
  result = made;
  return true;
}

ScheduleTime NeverTime() { return MakeLocalTime(1980, 1, 1); }

bool IsNeverOrEarlier(ScheduleTime time) { return ToLocalParts(time).year <= 1980; }

ScheduleTime LocalMidnight(ScheduleTime time) {
  const LocalTimeParts parts = ToLocalParts(time);
  return MakeLocalTime(parts.year, parts.month, parts.day);
}

bool SameLocalDate(const LocalTimeParts& a, const LocalTimeParts& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

long long DayNumber(const LocalTimeParts& parts) {
  // Days from civil: years counted from March, so the leap day ends a year.
  const long long year = parts.year - (parts.month <= 2 ? 1 : 0);
  // Division truncates towards zero, so a negative year is first shifted to round down: year -1
  // belongs to era -1.
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yearOfEra = year - era * 400;
  const long long monthFromMarch = parts.month > 2 ? parts.month - 3 : parts.month + 9;
  // Days before the month, counted from March: April (1) gives 155 / 5 = 31, May (2) gives 308 / 5
  // = 61.
  const long long dayOfYear = (153 * monthFromMarch + 2) / 5 + parts.day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days. For 1970-01-01, era 4 and day 135080 of it make 584388 +
  // 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace hgmsche
