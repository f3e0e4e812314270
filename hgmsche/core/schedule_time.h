#pragma once
// Times of the schedule: C time values held in 64 bits, whose dates and hours always mean local
// time. 1980-01-01 00:00:00 local time is the never value of every time field.
#include <cstdint>

namespace hgmsche {

using ScheduleTime = std::int64_t;

// The local pieces of a time. A time the C library cannot convert has year 0, month, day and
// weekday 0 and hour and minute -1, so it never matches a real date or time of day.
struct LocalTimeParts {
  int year = 0;
  int month = 0;    // 1-12
  int day = 0;      // 1-31
  int weekday = 0;  // 1 Sunday ... 7 Saturday
  int hour = -1;
  int minute = -1;
};

LocalTimeParts ToLocalParts(ScheduleTime time);

// The local date and time as a C time, the daylight-saving state left to the C library; -1
// when it cannot be made.
ScheduleTime MakeLocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// A FAT date and time (date: day | month << 5 | (year - 1980) << 9; time: seconds / 2 |
// minutes << 5 | hours << 11) as a local time. False for a day, month or time of day the
// calendar does not have (31 April, month 13, hour 24), which mktime would quietly move on.
bool DosDateTimeToTime(std::uint16_t date, std::uint16_t time, ScheduleTime& result);

// 1980-01-01 00:00:00 in the local time zone.
ScheduleTime NeverTime();

// True for a time whose local year is 1980 or earlier, or that cannot be converted: the tests
// that ask whether a field was ever set treat every such time as never.
bool IsNeverOrEarlier(ScheduleTime time);

// The time's local date at 00:00:00.
ScheduleTime LocalMidnight(ScheduleTime time);

bool SameLocalDate(const LocalTimeParts& a, const LocalTimeParts& b);

// The calendar day of the parts' date, counted from 1970-01-01: date arithmetic that no
// daylight-saving change can shift.
long long DayNumber(const LocalTimeParts& parts);

}  // namespace hgmsche
