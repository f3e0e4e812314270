/*
 * Answers whether a script is due at a given moment, and finds the next moment by putting that
 * same question to candidate times. IsScriptDue first applies the gates that types share
 * (start-up, one run a day, start time, start and end dates) and only then the rule of the type,
 * so the helpers for each type can rely on those gates. NextDueTime picks candidates at start
 * times or interval ends and returns the first that IsScriptDue accepts, which keeps plan and test
 * in step. Nothing is stored between calls: results follow from the script, lastStart, the moment
 * and the start-up flags.
 */
#include "hgmsche/core/script_due.h"

#include <algorithm>
#include <tuple>

namespace hgmsche {

namespace {

// Weekdays in LocalTimeParts run from 1 to 7, while stored weekdays and mask bits count from 0;
// hence the "weekday - 1" in the rules below.
constexpr int kSunday = 1;
constexpr int kSaturday = 7;
// Far enough ahead for a script of one month a year, or one every 52 weeks.
constexpr int kPlanningDays = 800;

bool IsWeekend(const LocalTimeParts& day) { return day.weekday == kSunday || day.weekday == kSaturday; }

// The range test comes first because shifting by a negative count or by 32 and more is undefined.
bool IsBit(std::int32_t mask, int bit) { return bit >= 0 && bit < 32 && (mask >> bit) & 1; }

// Tuples compare year first, then month, then day, so < and > on them order calendar dates
// whatever the time of day.
std::tuple<int, int, int> DateOf(const LocalTimeParts& parts) { return {parts.year, parts.month, parts.day}; }

// Weeks that begin on Sunday; 1970-01-01 was a Thursday.
long long SundayWeekNumber(const LocalTimeParts& day) {
  // Adding 4 puts the week's edge on Sunday: Saturday 3 January 1970 is day 2 and gives 6 / 7 = 0,
  // Sunday the 4th is day 3 and gives 7 / 7 = 1.
  const long long shifted = DayNumber(day) + 4;
  // Division truncates toward zero, so negative values are moved down by 6 to round down instead:
  // -1 becomes -7 / 7 = -1, not 0.
  return (shifted >= 0 ? shifted : shifted - 6) / 7;
}

int DaysInMonth(const LocalTimeParts& day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1 to 12 must not reach the table index.
  if (day.month < 1 || day.month > 12) return 0;
  const bool leap = (day.year % 4 == 0 && day.year % 100 != 0) || day.year % 400 == 0;
  return kDays[day.month - 1] + (day.month == 2 && leap ? 1 : 0);
}

bool BeforeStartTimeOfDay(const LocalTimeParts& now, const LocalTimeParts& start) {
  return now.hour < start.hour || (now.hour == start.hour && now.minute < start.minute);
}

bool DailyIntervalAllows(const CSvScript& script, const LocalTimeParts& today, const LocalTimeParts& last) {
  const std::int32_t every = script.Data(1);
  return every <= 1 || DayNumber(today) - DayNumber(last) >= every;
}

bool WeeklyIntervalAllows(const CSvScript& script, const LocalTimeParts& today, ScheduleTime lastStart) {
  const std::int32_t every = script.Data(1);
  if (every <= 1 || IsNeverOrEarlier(lastStart)) return true;
  const long long weeks = SundayWeekNumber(today) - SundayWeekNumber(ToLocalParts(lastStart));
  // The last start's own week stays open so that several chosen weekdays can run in it. With every
  // = 2 and a last start in week 10, weeks 10, 12 and 13 pass and week 11 does not.
  return weeks == 0 || weeks >= every;
}

bool MonthlyDue(const CSvScript& script, const LocalTimeParts& today) {
  if (script.Data(1) != 0) {
    if (today.weekday - 1 != script.Data(3)) return false;
    const std::int32_t ordinal = script.Data(2);
    if (ordinal >= 0 && ordinal <= 3 && (today.day < 7 * ordinal + 1 || today.day > 7 * ordinal + 7)) return false;
    // Last means that the same weekday does not come again this month: in a 30-day month only days
    // 24 to 30 pass.
    if (ordinal == 4 && today.day + 7 <= DaysInMonth(today)) return false;
  } else {
    const std::int32_t wanted = script.Data(4);
    if (today.day > wanted) return false;
    // The last day of a month too short for the wanted day stands in for it.
    if (today.day < wanted && (today.day != DaysInMonth(today) || today.month == 12)) return false;
  }
  const std::int32_t months = script.Data(5);
  // An empty month mask means no restriction.
  return months == 0 || IsBit(months, today.month - 1);
}

ScheduleTime IntervalLength(const CSvScript& script) {
  return static_cast<ScheduleTime>(script.Data(1)) * (script.type == kHourly ? 3600 : 60);
}

// The start time, or when the schedule was set after it, the first moment a whole number of
// intervals on from it that is not before the setting.
ScheduleTime FirstIntervalMoment(const CSvScript& script) {
  // A zero or negative length leaves by the early return, which also protects the division below.
  // With a start at 10:00, hourly, set at 11:30: (5400 + 3599) / 3600 = 2 intervals, so the first
  // moment is 12:00.
  const ScheduleTime length = IntervalLength(script);
  if (IsNeverOrEarlier(script.setTime) || script.setTime <= script.startTime || length <= 0) return script.startTime;
  return script.startTime + (script.setTime - script.startTime + length - 1) / length * length;
}

// What the next interval counts from: the last start, or a start prompt cancelled after it.
ScheduleTime IntervalBase(const CSvScript& script, ScheduleTime lastStart) {
  // Without this, a prompt the user cancelled would be due again on the next pass, because
  // lastStart has not moved.
  if (script.prompt != 0 && !IsNeverOrEarlier(script.promptCheck) && script.promptCheck > lastStart)
    return script.promptCheck;
  return lastStart;
}

bool IntervalDue(const CSvScript& script, ScheduleTime lastStart, ScheduleTime now, const LocalTimeParts& today,
                 const StartupFlags& flags) {
  // The weekend test stands before the start-up option, so a logon on a weekend does not start a
  // weekdays-only script. The start-up option in turn skips both the first moment and the
  // interval.
  if (script.Data(4) != 0 && IsWeekend(today)) return false;
  if (script.Data(2) != 0 && flags.startedAtLogon && flags.firstPass) return true;
  if (now < FirstIntervalMoment(script)) return false;
  const ScheduleTime base = IntervalBase(script, lastStart);
  return IsNeverOrEarlier(base) || base + IntervalLength(script) <= now;
}

// Set today after today's start time: the script's day begins with its next due day.
bool SetAfterStartTimeToday(const CSvScript& script, const LocalTimeParts& today, const LocalTimeParts& start) {
  if (script.type == kBackupReminder || IsNeverOrEarlier(script.setTime)) return false;
  if (!SameLocalDate(ToLocalParts(script.setTime), today)) return false;
  // With a start time of 09:00 and the schedule set at 09:05, a pass at 10:00 the same day still
  // gets "not due".
  return script.setTime > MakeLocalTime(today.year, today.month, today.day, start.hour, start.minute);
}

bool ReminderDue(const CSvScript& script, ScheduleTime lastStart, ScheduleTime now, const LocalTimeParts& today) {
  if (IsNeverOrEarlier(script.check)) return true;
  if (SameLocalDate(ToLocalParts(script.check), today)) return false;
  if (IsNeverOrEarlier(lastStart)) return false;
  const LocalTimeParts last = ToLocalParts(lastStart);
  // The extra 1 leaves Data(1) full days between: a last start on the 10th at 09:30 with Data(1) =
  // 7 is due from the 18th at 09:30. The day may run past the month's end, so MakeLocalTime has to
  // carry it over.
  const ScheduleTime dueFrom = MakeLocalTime(last.year, last.month, last.day + script.Data(1) + 1, last.hour, last.minute);
  if (dueFrom > now) return false;
  return today.hour >= ToLocalParts(script.startTime).hour;
}

}  // namespace

int IsScriptDue(const CSvScript& script, ScheduleTime lastStart, ScheduleTime now, const StartupFlags& flags) {
  // Today's date, with now's time of day.
  const LocalTimeParts today = ToLocalParts(now);
  const bool interval = script.type == kHourly || script.type == kMinutesInterval;
  if (script.type == kNotOffered) return 0;
  if (script.type == kAtStartup && !(flags.startedAtLogon && flags.firstPass)) return 0;

  const bool dayBased = script.type != kAtStartup && !interval;
  if (dayBased) {
    if (SameLocalDate(ToLocalParts(lastStart), today)) return 0;
    // A prompt cancelled today uses up the day just as a run does.
    if (script.prompt != 0 && !IsNeverOrEarlier(script.promptCheck) &&
        SameLocalDate(ToLocalParts(script.promptCheck), today))
      return 0;
    const LocalTimeParts start = ToLocalParts(script.startTime);
    if (BeforeStartTimeOfDay(today, start) || SetAfterStartTimeToday(script, today, start)) return 0;
  }

  if (script.type != kAtStartup) {
    const auto startDay = DateOf(ToLocalParts(script.startDate));
    // A one-time script must match its date exactly, so once that day is over it is not due again;
    // the others only need the date to be reached.
    if (script.type == kOnce ? DateOf(today) != startDay : DateOf(today) < startDay) return 0;
  }
  // The end date itself still counts as a day to run.
  if (script.end != 0 && DateOf(today) > DateOf(ToLocalParts(script.endDate))) return 0;

  switch (script.type) {
    case kDaily:
      if (script.Data(2) != 0 && IsWeekend(today)) return 0;
      if (IsNeverOrEarlier(lastStart)) return 1;
      return DailyIntervalAllows(script, today, ToLocalParts(lastStart)) ? 1 : 0;
    case kWeekly:
      if (!WeeklyIntervalAllows(script, today, lastStart)) return 0;
      // Bit 0 is Sunday; a mask of 0 allows every weekday.
      return script.Data(2) == 0 || IsBit(script.Data(2), today.weekday - 1) ? 1 : 0;
    case kMonthly:
      return MonthlyDue(script, today) ? 1 : 0;
    case kHourly:
    case kMinutesInterval:
      return IntervalDue(script, lastStart, now, today, flags) ? 1 : 0;
    case kBackupReminder:
      return ReminderDue(script, lastStart, now, today) ? 1 : 0;
    default:
      return 1;
  }
}

std::optional<ScheduleTime> NextDueTime(const CSvScript& script, ScheduleTime lastStart, ScheduleTime from) {
  // Both flags stay false, so the start-up option of an interval script cannot make a planned
  // moment look due.
  const StartupFlags noStartup;
  switch (script.type) {
    case kOnce:
    case kDaily:
    case kWeekly:
    case kMonthly: {
      // From the start day on, when that is still to come.
      const LocalTimeParts first = ToLocalParts(std::max(from, LocalMidnight(script.startDate)));
      const LocalTimeParts start = ToLocalParts(script.startTime);
      for (int day = 0; day <= kPlanningDays; ++day) {
        const ScheduleTime moment = MakeLocalTime(first.year, first.month, first.day + day, start.hour, start.minute);
        // Today's start time may lie before `from`; the loop then goes on to tomorrow's.
        if (moment >= from && IsScriptDue(script, lastStart, moment, noStartup)) return moment;
      }
      return std::nullopt;
    }
    case kHourly:
    case kMinutesInterval: {
      ScheduleTime moment = std::max(from, FirstIntervalMoment(script));
      const ScheduleTime base = IntervalBase(script, lastStart);
      // The candidate is the latest of three: `from`, the first interval moment and the end of the
      // interval now running.
      if (!IsNeverOrEarlier(base)) moment = std::max(moment, base + IntervalLength(script));
      // A day that does not let it run (a weekend, before the start day) moves it to a midnight.
      for (int day = 0; day <= kPlanningDays; ++day) {
        if (IsScriptDue(script, lastStart, moment, noStartup)) return moment;
        const LocalTimeParts parts = ToLocalParts(moment);
        // With weekdays only, a candidate on Saturday at 14:00 moves to Sunday 00:00, then to
        // Monday 00:00, which is returned if the other gates pass.
        moment = MakeLocalTime(parts.year, parts.month, parts.day + 1);
      }
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace hgmsche
