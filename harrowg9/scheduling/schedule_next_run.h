#pragma once
// When a task's schedule runs next, judged by the scheduler program's own rules, so that what
// the main program shows is what the scheduler will do.
#include <cstdint>
#include <optional>

#include "harrowg9/tasks/task_schedule.h"

namespace harrowg9 {

// The first start time from `now` (seconds since 1970) on at which the schedule is due; none
// for a schedule that is off, only starts with the system, or has no run left.
std::optional<std::int64_t> NextScheduledRun(const ScheduleRecord& schedule, std::int64_t now);

}  // namespace harrowg9
