#include "harrowg9/scheduling/schedule_next_run.h"

#include "hgmsche/core/script_due.h"
#include "platform/base/times.h"

namespace harrowg9 {

namespace {

// The last scheduled run's start (a FILETIME holding local time); never when there was none.
hgmsche::ScheduleTime LastStartOf(const ScheduleRecord& schedule) {
  if (schedule.lastRunStartTime == 0) return hgmsche::NeverTime();
  const platform::FILETIME local = platform::U64ToFileTime(schedule.lastRunStartTime);
  platform::FILETIME utc{};
  platform::LocalFileTimeToFileTime(&local, &utc);
  return platform::TimeTFromFileTime(utc);
}

}  // namespace

std::optional<std::int64_t> NextScheduledRun(const ScheduleRecord& schedule, std::int64_t now) {
  if (!schedule.scheduleOn) return std::nullopt;
  // The scheduler's entry as the task's request makes it.
  hgmsche::CSvScript script;
  script.type = schedule.kind;
  script.SetScheduleData(schedule.pattern.data(), schedule.pattern.size());
  if (!hgmsche::DosDateTimeToTime(schedule.startDate, schedule.startTime, script.startTime) ||
      !hgmsche::DosDateTimeToTime(schedule.startDate, 0, script.startDate))
    return std::nullopt;
  if (schedule.endDateFlag) {
    script.end = 1;
    if (!hgmsche::DosDateTimeToTime(schedule.endDate, 0, script.endDate)) return std::nullopt;
  }
  const hgmsche::ScheduleTime lastStart = LastStartOf(schedule);
  // A schedule that never ran is taken as set now: a start time that passed meanwhile without a
  // run does not count, as the scheduler does not count one that had passed when it was set.
  if (hgmsche::IsNeverOrEarlier(lastStart)) script.setTime = now;
  return hgmsche::NextDueTime(script, lastStart, now);
}

}  // namespace harrowg9
