// When scripts are due, with an injected "now", in a zone without daylight saving and in one
// with it: every schedule type, the intervals, the monthly ordinals and short months, reminders,
// and the days the clocks change.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <cstdlib>
#include <ctime>
#include <string>

#include "hgmsche/core/script_due.h"

namespace hgmsche {
namespace {

// A moment as local wall-clock time, or (utc) as UTC where the local time is ambiguous.
struct At {
  // The defaults spell midnight on 1 January 1980, the same value as kNever, so an At left out of
  // a row counts as unset. A partly written one such as {2026, 3, 10} means midnight of that day.
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0;
  // On 25 October 2026 Berlin's 02:30 comes twice, and wall-clock fields cannot say which is
  // meant. In UTC the first is 00:30 and the second 01:30, so a row with utc set names exactly one
  // of them.
  bool utc = false;
};

// The local branch depends on the zone in force at the call: 10:30 on 10 March is 10:30 UTC in one
// run of the suite and 09:30 UTC in the Berlin run. That is why the tables hold At values and
// convert them inside the test bodies, after SetUp has chosen the zone; converting them in a
// static initialiser would fix them to the wrong zone.
ScheduleTime TimeOf(const At& at) {
  if (!at.utc) return MakeLocalTime(at.year, at.month, at.day, at.hour, at.minute);
  std::tm parts{};
  // std::tm counts years from 1900 and months from 0, so March 2026 becomes 126 and 2.
  parts.tm_year = at.year - 1900;
  parts.tm_mon = at.month - 1;
  parts.tm_mday = at.day;
  parts.tm_hour = at.hour;
  parts.tm_min = at.minute;
  // timegm reads the fields as UTC whatever TZ says, where mktime would apply the test's zone and
  // shift the moment.
  return timegm(&parts);
}

// ScriptOf recognises this value by its year for endDate and promptCheck. For last, check and
// setTime there is no such test: the code under test receives the actual moment, local midnight on
// 1 January 1980.
constexpr At kNever{};

// The rows use designated initialisers, which C++ accepts only in declaration order, so moving a
// field here breaks the tables that name it. A row states just what its rule depends on; the
// defaults are chosen to leave the other conditions open.
struct Row {
  const char* name = "";
  int type = kOnce;
  // Element 0 becomes Data 1, and the meaning depends on the type. Daily: day count, weekdays
  // only. Weekly: week count, weekday mask with bit 0 for Sunday, so 0b1010 is Monday and
  // Wednesday. Monthly: 1 for "On the", ordinal (0 first, 4 last), weekday (0 Sunday), day of the
  // month, month mask with bit 0 for January. Intervals: length, start-up, shutdown, weekdays
  // only. Elements left out are 0; a zero month mask does not hold back the monthly rows.
  std::array<int, 5> data{};
  // Midnight long ago, so neither the day nor the time of day holds a row back by default. A daily
  // row uses the time of day, while an interval takes date and time together as its beginning.
  At startTime{2020, 1, 1, 0, 0};
  // This does not go into the script: the tests pass it to the functions as a separate argument.
  At last = kNever;
  At now{};
  int expected = 0;
  At startDate{2020, 1, 1};
  // The end day itself still counts, whatever its time: an end of 10 March 00:00 leaves the script
  // due at 09:00 that day, while an end of 9 March 23:00 does not.
  At endDate = kNever;  // set: End is 1
  // A cancelled prompt holds the script back as a start would. With a 2-hour interval, a start at
  // 09:00 and a prompt at 11:00, the script is not due at 12:59 but is at 13:00.
  At promptCheck = kNever;  // set: Prompt is 1
  // For the reminder rows, when it was last shown. Left at kNever, the reminder is due on 11
  // March, one day after the backup, although its interval is 3 days; once shown on 11 March it is
  // not due on the 12th but is on the 14th.
  At check = kNever;
  // A start-up script is due only with both flags true: the rows turn off the first for a start by
  // hand and the second for a later pass.
  StartupFlags flags{};
  // Set where the expected result holds only with Berlin's clocks. The first autumn 02:30 is
  // written as 00:30 UTC; in the UTC run that would be 00:30 local time, before the 02:30 start,
  // and the row would fail.
  bool berlinOnly = false;
  // For an interval the steps are still counted from startTime, not from here: every 2 hours from
  // 09:00, set at 10:00, is first due at 11:00 and not at 12:00.
  At setTime = kNever;  // when the schedule was set
};

// Some rows need a calendar to follow. The last start on Monday 2 March lies in the week of 1
// March, so a 2-week schedule skips the week of the 8th and resumes in that of the 15th. A start
// on Saturday the 7th already puts Sunday the 8th in the following week. A day the month lacks
// moves to its last day: day 30 is 28 February in 2026 but 29 February in 2028. Across Berlin's
// spring change, 00:30 to 01:30 UTC reads 01:30 to 03:30 on the clock, yet only one hour has
// passed.
const Row kRows[] = {
    // Day and time-of-day gates.
    {.name = "daily 10:30 at 10:29", .type = kDaily, .startTime = {2026, 1, 1, 10, 30}, .last = {2026, 3, 9, 10, 30}, .now = {2026, 3, 10, 10, 29}, .expected = 0},
    {.name = "daily 10:30 at 10:30", .type = kDaily, .startTime = {2026, 1, 1, 10, 30}, .last = {2026, 3, 9, 10, 30}, .now = {2026, 3, 10, 10, 30}, .expected = 1},
    {.name = "daily 10:30 hours later", .type = kDaily, .startTime = {2026, 1, 1, 10, 30}, .last = {2026, 3, 9, 10, 30}, .now = {2026, 3, 10, 18, 0}, .expected = 1},
    {.name = "daily started today", .type = kDaily, .startTime = {2026, 1, 1, 10, 30}, .last = {2026, 3, 10, 10, 30}, .now = {2026, 3, 10, 18, 0}, .expected = 0},
    {.name = "daily asked today", .type = kDaily, .startTime = {2026, 1, 1, 10, 30}, .last = {2026, 3, 9, 10, 30}, .now = {2026, 3, 10, 18, 0}, .expected = 0, .promptCheck = {2026, 3, 10, 10, 30}},
    {.name = "daily never run", .type = kDaily, .data = {5}, .now = {2026, 3, 10, 0, 0}, .expected = 1},
    {.name = "daily weekdays only on Saturday", .type = kDaily, .data = {0, 1}, .now = {2026, 3, 14, 12, 0}, .expected = 0},
    {.name = "daily weekdays only on Monday", .type = kDaily, .data = {0, 1}, .now = {2026, 3, 16, 12, 0}, .expected = 1},
    {.name = "once dated yesterday", .type = kOnce, .startTime = {2026, 3, 9, 8, 0}, .now = {2026, 3, 10, 9, 0}, .expected = 0, .startDate = {2026, 3, 9}},
    {.name = "once today before 08:00", .type = kOnce, .startTime = {2026, 3, 10, 8, 0}, .now = {2026, 3, 10, 7, 59}, .expected = 0, .startDate = {2026, 3, 10}},
    {.name = "once today at 08:00", .type = kOnce, .startTime = {2026, 3, 10, 8, 0}, .now = {2026, 3, 10, 8, 0}, .expected = 1, .startDate = {2026, 3, 10}},
    {.name = "before the start day", .type = kDaily, .now = {2026, 3, 10, 9, 0}, .expected = 0, .startDate = {2026, 3, 11}},
    {.name = "end day is today", .type = kDaily, .now = {2026, 3, 10, 9, 0}, .expected = 1, .endDate = {2026, 3, 10, 0, 0}},
    {.name = "end day was yesterday", .type = kDaily, .now = {2026, 3, 10, 9, 0}, .expected = 0, .endDate = {2026, 3, 9, 23, 0}},
    // Every n days: calendar days between the dates, whatever the time of the last start.
    {.name = "every 2 days, next day", .type = kDaily, .data = {2}, .last = {2026, 3, 10, 23, 0}, .now = {2026, 3, 11, 12, 0}, .expected = 0},
    {.name = "every 2 days, second day", .type = kDaily, .data = {2}, .last = {2026, 3, 10, 23, 0}, .now = {2026, 3, 12, 0, 5}, .expected = 1},
    {.name = "every 3 days, second day", .type = kDaily, .data = {3}, .last = {2026, 3, 10, 1, 0}, .now = {2026, 3, 12, 23, 0}, .expected = 0},
    {.name = "every 3 days, third day", .type = kDaily, .data = {3}, .last = {2026, 3, 10, 23, 0}, .now = {2026, 3, 13, 0, 0}, .expected = 1},
    // Every 2 weeks on Monday and Wednesday, weeks from Sunday; last start Monday 2 March.
    {.name = "2 weeks, same week Wednesday", .type = kWeekly, .data = {2, 0b1010}, .last = {2026, 3, 2, 9, 0}, .now = {2026, 3, 4, 9, 0}, .expected = 1},
    {.name = "2 weeks, next Monday", .type = kWeekly, .data = {2, 0b1010}, .last = {2026, 3, 2, 9, 0}, .now = {2026, 3, 9, 9, 0}, .expected = 0},
    {.name = "2 weeks, next Wednesday", .type = kWeekly, .data = {2, 0b1010}, .last = {2026, 3, 2, 9, 0}, .now = {2026, 3, 11, 9, 0}, .expected = 0},
    {.name = "2 weeks, Monday after", .type = kWeekly, .data = {2, 0b1010}, .last = {2026, 3, 2, 9, 0}, .now = {2026, 3, 16, 9, 0}, .expected = 1},
    {.name = "2 weeks, unticked Tuesday", .type = kWeekly, .data = {2, 0b1010}, .last = {2026, 3, 2, 9, 0}, .now = {2026, 3, 17, 9, 0}, .expected = 0},
    {.name = "weekly, Sunday starts the week", .type = kWeekly, .data = {2, 0b0001}, .last = {2026, 3, 7, 9, 0}, .now = {2026, 3, 8, 9, 0}, .expected = 0},
    // Monthly "On the": March 2026 begins on a Sunday.
    {.name = "first Sunday", .type = kMonthly, .data = {1, 0, 0}, .now = {2026, 3, 1, 9, 0}, .expected = 1},
    {.name = "first Sunday on the second", .type = kMonthly, .data = {1, 0, 0}, .now = {2026, 3, 8, 9, 0}, .expected = 0},
    {.name = "second Tuesday", .type = kMonthly, .data = {1, 1, 2}, .now = {2026, 3, 10, 9, 0}, .expected = 1},
    {.name = "second Tuesday on the first", .type = kMonthly, .data = {1, 1, 2}, .now = {2026, 3, 3, 9, 0}, .expected = 0},
    {.name = "third Wednesday", .type = kMonthly, .data = {1, 2, 3}, .now = {2026, 3, 18, 9, 0}, .expected = 1},
    {.name = "fourth Tuesday", .type = kMonthly, .data = {1, 3, 2}, .now = {2026, 3, 24, 9, 0}, .expected = 1},
    {.name = "fourth Tuesday on the fifth", .type = kMonthly, .data = {1, 3, 2}, .now = {2026, 3, 31, 9, 0}, .expected = 0},
    {.name = "last Friday", .type = kMonthly, .data = {1, 4, 5}, .now = {2026, 3, 27, 9, 0}, .expected = 1},
    {.name = "last Friday on an earlier one", .type = kMonthly, .data = {1, 4, 5}, .now = {2026, 3, 20, 9, 0}, .expected = 0},
    {.name = "last Friday, fifth of January", .type = kMonthly, .data = {1, 4, 5}, .now = {2026, 1, 30, 9, 0}, .expected = 1},
    {.name = "last Friday, fourth of January", .type = kMonthly, .data = {1, 4, 5}, .now = {2026, 1, 23, 9, 0}, .expected = 0},
    // Monthly "On day".
    {.name = "day 31 on 30 April", .type = kMonthly, .data = {0, 0, 0, 31}, .now = {2026, 4, 30, 9, 0}, .expected = 1},
    {.name = "day 31 on 29 April", .type = kMonthly, .data = {0, 0, 0, 31}, .now = {2026, 4, 29, 9, 0}, .expected = 0},
    {.name = "day 31 on 28 February", .type = kMonthly, .data = {0, 0, 0, 31}, .now = {2026, 2, 28, 9, 0}, .expected = 1},
    {.name = "day 30 on 28 February", .type = kMonthly, .data = {0, 0, 0, 30}, .now = {2026, 2, 28, 9, 0}, .expected = 1},
    {.name = "day 30 on 28 February, leap year", .type = kMonthly, .data = {0, 0, 0, 30}, .now = {2028, 2, 28, 9, 0}, .expected = 0},
    {.name = "day 30 on 29 February, leap year", .type = kMonthly, .data = {0, 0, 0, 30}, .now = {2028, 2, 29, 9, 0}, .expected = 1},
    {.name = "day 31, April only, in April", .type = kMonthly, .data = {0, 0, 0, 31, 1 << 3}, .now = {2026, 4, 30, 9, 0}, .expected = 1},
    {.name = "day 31, April only, in May", .type = kMonthly, .data = {0, 0, 0, 31, 1 << 3}, .now = {2026, 5, 31, 9, 0}, .expected = 0},
    // Start-up and the type that is never offered.
    {.name = "startup on the first pass", .type = kAtStartup, .now = {2026, 3, 10, 9, 0}, .expected = 1, .flags = {true, true}},
    {.name = "startup started by hand", .type = kAtStartup, .now = {2026, 3, 10, 9, 0}, .expected = 0, .flags = {false, true}},
    {.name = "startup after the first pass", .type = kAtStartup, .now = {2026, 3, 10, 9, 0}, .expected = 0, .flags = {true, false}},
    {.name = "type 5", .type = kNotOffered, .now = {2026, 3, 10, 9, 0}, .expected = 0},
    // Intervals: elapsed time since the last start, or since a cancelled prompt.
    {.name = "2 hours, 1:59 later", .type = kHourly, .data = {2}, .last = {2026, 3, 10, 9, 0}, .now = {2026, 3, 10, 10, 59}, .expected = 0},
    {.name = "2 hours, 2 hours later", .type = kHourly, .data = {2}, .last = {2026, 3, 10, 9, 0}, .now = {2026, 3, 10, 11, 0}, .expected = 1},
    {.name = "2 hours after a cancelled prompt", .type = kHourly, .data = {2}, .last = {2026, 3, 10, 9, 0}, .now = {2026, 3, 10, 12, 59}, .expected = 0, .promptCheck = {2026, 3, 10, 11, 0}},
    {.name = "2 hours after the prompt", .type = kHourly, .data = {2}, .last = {2026, 3, 10, 9, 0}, .now = {2026, 3, 10, 13, 0}, .expected = 1, .promptCheck = {2026, 3, 10, 11, 0}},
    {.name = "15 minutes", .type = kMinutesInterval, .data = {15}, .last = {2026, 3, 10, 9, 0}, .now = {2026, 3, 10, 9, 15}, .expected = 1},
    {.name = "interval before its start", .type = kMinutesInterval, .data = {15}, .startTime = {2026, 3, 10, 12, 0}, .now = {2026, 3, 10, 11, 0}, .expected = 0},
    {.name = "interval, start-up included", .type = kHourly, .data = {2, 1}, .last = {2026, 3, 10, 9, 0}, .now = {2026, 3, 10, 9, 1}, .expected = 1, .flags = {true, true}},
    {.name = "interval, shutdown included", .type = kHourly, .data = {2, 0, 1}, .last = {2026, 3, 10, 9, 0}, .now = {2026, 3, 10, 9, 1}, .expected = 0},
    {.name = "interval, weekdays only, Sunday", .type = kHourly, .data = {1, 0, 0, 1}, .now = {2026, 3, 15, 9, 0}, .expected = 0},
    // A schedule set after its start time: the start time that had passed does not count.
    {.name = "daily 10:30 set at 10:31, that day", .type = kDaily, .startTime = {2026, 1, 1, 10, 30}, .now = {2026, 3, 10, 18, 0}, .expected = 0, .setTime = {2026, 3, 10, 10, 31}},
    {.name = "daily 10:30 set at 10:31, next day", .type = kDaily, .startTime = {2026, 1, 1, 10, 30}, .now = {2026, 3, 11, 10, 30}, .expected = 1, .setTime = {2026, 3, 10, 10, 31}},
    {.name = "daily 10:30 set at 10:29", .type = kDaily, .startTime = {2026, 1, 1, 10, 30}, .now = {2026, 3, 10, 10, 30}, .expected = 1, .setTime = {2026, 3, 10, 10, 29}},
    {.name = "once 08:00 set at 08:01", .type = kOnce, .startTime = {2026, 3, 10, 8, 0}, .now = {2026, 3, 10, 9, 0}, .expected = 0, .startDate = {2026, 3, 10}, .setTime = {2026, 3, 10, 8, 1}},
    {.name = "2 hours from 09:00 set at 10:00, at 10:59", .type = kHourly, .data = {2}, .startTime = {2026, 3, 10, 9, 0}, .now = {2026, 3, 10, 10, 59}, .expected = 0, .setTime = {2026, 3, 10, 10, 0}},
    {.name = "2 hours from 09:00 set at 10:00, at 11:00", .type = kHourly, .data = {2}, .startTime = {2026, 3, 10, 9, 0}, .now = {2026, 3, 10, 11, 0}, .expected = 1, .setTime = {2026, 3, 10, 10, 0}},
    // The backup reminder, 3 days after a last backup on 10 March, asked from 09:00.
    {.name = "reminder never shown", .type = kBackupReminder, .data = {3}, .startTime = {2026, 3, 10, 9, 0}, .last = {2026, 3, 10}, .now = {2026, 3, 11, 9, 0}, .expected = 1, .startDate = {2026, 3, 10}},
    {.name = "reminder before 09:00", .type = kBackupReminder, .data = {3}, .startTime = {2026, 3, 10, 9, 0}, .last = {2026, 3, 10}, .now = {2026, 3, 11, 8, 59}, .expected = 0, .startDate = {2026, 3, 10}},
    {.name = "reminder shown today", .type = kBackupReminder, .data = {3}, .startTime = {2026, 3, 10, 9, 0}, .last = {2026, 3, 10}, .now = {2026, 3, 11, 12, 0}, .expected = 0, .startDate = {2026, 3, 10}, .check = {2026, 3, 11, 9, 5}},
    {.name = "reminder 2 days on", .type = kBackupReminder, .data = {3}, .startTime = {2026, 3, 10, 9, 0}, .last = {2026, 3, 10}, .now = {2026, 3, 12, 9, 0}, .expected = 0, .startDate = {2026, 3, 10}, .check = {2026, 3, 11, 9, 5}},
    {.name = "reminder 4 days on, before 09:00", .type = kBackupReminder, .data = {3}, .startTime = {2026, 3, 10, 9, 0}, .last = {2026, 3, 10}, .now = {2026, 3, 14, 8, 0}, .expected = 0, .startDate = {2026, 3, 10}, .check = {2026, 3, 11, 9, 5}},
    {.name = "reminder 4 days on", .type = kBackupReminder, .data = {3}, .startTime = {2026, 3, 10, 9, 0}, .last = {2026, 3, 10}, .now = {2026, 3, 14, 9, 0}, .expected = 1, .startDate = {2026, 3, 10}, .check = {2026, 3, 11, 9, 5}},
    // Berlin's clocks go forward at 02:00 on 29 March 2026 and back at 03:00 on 25 October.
    {.name = "hourly across spring, 59 real minutes", .type = kHourly, .data = {1}, .last = {2026, 3, 29, 0, 30, true}, .now = {2026, 3, 29, 1, 29, true}, .expected = 0, .berlinOnly = true},
    {.name = "hourly across spring, 60 real minutes", .type = kHourly, .data = {1}, .last = {2026, 3, 29, 0, 30, true}, .now = {2026, 3, 29, 1, 30, true}, .expected = 1, .berlinOnly = true},
    {.name = "hourly across autumn, 59 real minutes", .type = kHourly, .data = {1}, .last = {2026, 10, 25, 0, 30, true}, .now = {2026, 10, 25, 1, 29, true}, .expected = 0, .berlinOnly = true},
    {.name = "hourly across autumn, 60 real minutes", .type = kHourly, .data = {1}, .last = {2026, 10, 25, 0, 30, true}, .now = {2026, 10, 25, 1, 30, true}, .expected = 1, .berlinOnly = true},
    {.name = "daily 02:30, spring, just before the change", .type = kDaily, .startTime = {2026, 3, 1, 2, 30}, .last = {2026, 3, 28, 2, 30}, .now = {2026, 3, 29, 0, 59, true}, .expected = 0, .berlinOnly = true},
    {.name = "daily 02:30, spring, first pass after 03:00", .type = kDaily, .startTime = {2026, 3, 1, 2, 30}, .last = {2026, 3, 28, 2, 30}, .now = {2026, 3, 29, 3, 0}, .expected = 1, .berlinOnly = true},
    {.name = "daily 02:30, spring, once", .type = kDaily, .startTime = {2026, 3, 1, 2, 30}, .last = {2026, 3, 29, 3, 0}, .now = {2026, 3, 29, 3, 5}, .expected = 0, .berlinOnly = true},
    {.name = "daily 01:30, autumn", .type = kDaily, .startTime = {2026, 10, 1, 1, 30}, .last = {2026, 10, 24, 1, 30}, .now = {2026, 10, 25, 1, 30}, .expected = 1, .berlinOnly = true},
    {.name = "daily 01:30, autumn, once", .type = kDaily, .startTime = {2026, 10, 1, 1, 30}, .last = {2026, 10, 25, 1, 30}, .now = {2026, 10, 25, 2, 30, true}, .expected = 0, .berlinOnly = true},
    {.name = "daily 02:30, autumn, first 02:30", .type = kDaily, .startTime = {2026, 10, 1, 2, 30}, .last = {2026, 10, 24, 2, 30}, .now = {2026, 10, 25, 0, 30, true}, .expected = 1, .berlinOnly = true},
    {.name = "daily 02:30, autumn, second 02:30", .type = kDaily, .startTime = {2026, 10, 1, 2, 30}, .last = {2026, 10, 25, 0, 30, true}, .now = {2026, 10, 25, 1, 30, true}, .expected = 0, .berlinOnly = true},
};

// Builds the script afresh for each use, because its times depend on the current zone. The row's
// last, now and flags are left out; the caller passes those the tested function takes.
CSvScript ScriptOf(const Row& row) {
  CSvScript script;
  script.type = row.type;
  // SetData numbers its values from 1 and the array from 0, so the weekday mask in data[1] is set
  // as Data 2.
  for (int n = 1; n <= 5; ++n) script.SetData(n, row.data[static_cast<std::size_t>(n - 1)]);
  script.startTime = TimeOf(row.startTime);
  script.startDate = TimeOf(row.startDate);
  // The flag and the date are set together or not at all. Since 1980 stands for unset, a row
  // cannot use a date in that year as a real end day.
  if (row.endDate.year > 1980) {
    script.end = 1;
    script.endDate = TimeOf(row.endDate);
  }
  // Same rule as for the end day: without a prompt time the script keeps its default prompt
  // setting.
  if (row.promptCheck.year > 1980) {
    script.prompt = 1;
    script.promptCheck = TimeOf(row.promptCheck);
  }
  // No flag accompanies these two, so an unset one arrives as the start of 1980, earlier than any
  // "now" in the table.
  script.check = TimeOf(row.check);
  script.setTime = TimeOf(row.setTime);
  return script;
}

// The parameter is a TZ name, and each test body runs once per zone.
class ScriptDueTest : public testing::TestWithParam<const char*> {
 protected:
  // Local-time conversion reads the process-wide zone, so it has to be in place before the body
  // calls TimeOf. The last argument of setenv replaces a TZ already present, and tzset makes the C
  // library take it up.
  void SetUp() override {
    setenv("TZ", GetParam(), 1);
    tzset();
  }
  // Returns to UTC rather than to the zone found before, so that a Berlin run does not carry over
  // into later tests in the same process.
  void TearDown() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_P(ScriptDueTest, EveryRuleOfTheTable) {
  // GetParam gives a char pointer; comparing it directly with a literal would compare addresses,
  // hence the std::string.
  const bool berlin = std::string(GetParam()) == "Europe/Berlin";
  for (const Row& row : kRows) {
    if (row.berlinOnly && !berlin) continue;
    // EXPECT lets the loop go on after a failure, so one run reports each failing row by its name.
    EXPECT_EQ(IsScriptDue(ScriptOf(row), TimeOf(row.last), TimeOf(row.now), row.flags), row.expected) << row.name;
  }
}

// The next run as the schedule plans it. Times of day 10:30 unless the row says otherwise;
// 10 March 2026 is a Tuesday.
TEST_P(ScriptDueTest, NextDueTimeIsTheFirstStartTimeAtWhichTheScriptIsDue) {
  // Row is reused here only to describe the schedule and its last start. Its now, expected, flags
  // and berlinOnly have no effect in this test.
  struct NextRow {
    const char* name;
    Row script;
    // The search includes this moment: an interval overdue since 07:00 and asked from 10:00
    // answers 10:00 itself. A daily script that already ran at 10:30 answers the next day even
    // when asked from 10:30.
    At from;
    // Empty when no run can be planned: a single date that has passed, an ended schedule, or one
    // that waits for start-up.
    std::optional<At> next;
  };
  const At daily{2026, 1, 1, 10, 30};
  // For "last Friday", 28 March is the day after March's last Friday, so the answer is 24 April; 1
  // May is the Friday after it. For the weekday interval, 15 minutes after Friday 23:50 is
  // Saturday 00:05, so the run waits until Monday 00:00, not until 09:00, the time of day at which
  // the schedule began.
  const NextRow rows[] = {
      {"later today", {.type = kDaily, .startTime = daily}, {2026, 3, 10, 9, 0}, At{2026, 3, 10, 10, 30}},
      {"today's passed", {.type = kDaily, .startTime = daily}, {2026, 3, 10, 11, 0}, At{2026, 3, 11, 10, 30}},
      {"ran today", {.type = kDaily, .startTime = daily, .last = {2026, 3, 10, 10, 30}}, {2026, 3, 10, 10, 30}, At{2026, 3, 11, 10, 30}},
      {"every 3 days", {.type = kDaily, .data = {3}, .startTime = daily, .last = {2026, 3, 10, 10, 30}}, {2026, 3, 11, 0, 0}, At{2026, 3, 13, 10, 30}},
      {"weekdays from Friday evening", {.type = kDaily, .data = {0, 1}, .startTime = daily}, {2026, 3, 13, 18, 0}, At{2026, 3, 16, 10, 30}},
      {"every 2 weeks, Monday and Wednesday", {.type = kWeekly, .data = {2, 0b1010}, .startTime = daily, .last = {2026, 3, 2, 10, 30}}, {2026, 3, 4, 11, 0}, At{2026, 3, 16, 10, 30}},
      {"last Friday", {.type = kMonthly, .data = {1, 4, 5}, .startTime = daily}, {2026, 3, 28, 0, 0}, At{2026, 4, 24, 10, 30}},
      {"December only", {.type = kMonthly, .data = {0, 0, 0, 1, 1 << 11}, .startTime = daily}, {2026, 3, 10, 0, 0}, At{2026, 12, 1, 10, 30}},
      {"once ahead", {.type = kOnce, .startTime = {2026, 3, 12, 8, 0}, .startDate = {2026, 3, 12}}, {2026, 3, 10, 0, 0}, At{2026, 3, 12, 8, 0}},
      {"once past", {.type = kOnce, .startTime = {2026, 3, 9, 8, 0}, .startDate = {2026, 3, 9}}, {2026, 3, 10, 0, 0}, std::nullopt},
      {"ended", {.type = kDaily, .startTime = daily, .endDate = {2026, 3, 9}}, {2026, 3, 10, 0, 0}, std::nullopt},
      {"2 hours on", {.type = kHourly, .data = {2}, .startTime = {2026, 3, 1, 9, 0}, .last = {2026, 3, 10, 9, 0}}, {2026, 3, 10, 10, 0}, At{2026, 3, 10, 11, 0}},
      {"interval overdue", {.type = kHourly, .data = {2}, .startTime = {2026, 3, 1, 9, 0}, .last = {2026, 3, 10, 5, 0}}, {2026, 3, 10, 10, 0}, At{2026, 3, 10, 10, 0}},
      {"interval weekdays only, Saturday", {.type = kMinutesInterval, .data = {15, 0, 0, 1}, .startTime = {2026, 3, 1, 9, 0}, .last = {2026, 3, 13, 23, 50}}, {2026, 3, 14, 9, 0}, At{2026, 3, 16, 0, 0}},
      {"interval set after its start", {.type = kHourly, .data = {2}, .startTime = {2026, 3, 10, 9, 0}, .setTime = {2026, 3, 10, 10, 0}}, {2026, 3, 10, 10, 0}, At{2026, 3, 10, 11, 0}},
      {"at start-up", {.type = kAtStartup}, {2026, 3, 10, 0, 0}, std::nullopt},
  };
  for (const NextRow& row : rows) {
    const std::optional<ScheduleTime> next = NextDueTime(ScriptOf(row.script), TimeOf(row.script.last), TimeOf(row.from));
    // ASSERT stops the test when only one side has a value. Past this point a value in next means
    // row.next has one too, which the dereference below relies on.
    ASSERT_EQ(next.has_value(), row.next.has_value()) << row.name;
    if (next) {
      // Both sides are converted in the same zone, so the run planned for 24 April must fall at
      // 10:30 on Berlin's summer clock although the search began in winter time.
      EXPECT_EQ(*next, TimeOf(*row.next)) << row.name;
    }
  }
}

// GoogleTest allows only letters, digits and underscores in these names, so the slash in
// "Europe/Berlin" rules out using the zone itself. Whatever is not UTC is named "Berlin"; a third
// zone would need its own branch, as names must be unique.
INSTANTIATE_TEST_SUITE_P(Zones, ScriptDueTest, testing::Values("UTC", "Europe/Berlin"),
                         [](const auto& info) { return std::string(info.param) == "UTC" ? "Utc" : "Berlin"; });

}  // namespace
}  // namespace hgmsche
