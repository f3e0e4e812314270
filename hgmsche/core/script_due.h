#pragma once
// When a script is due: the test a heartbeat pass makes for every script that is neither finished
// nor running. It looks at today only (there is no catching up over days): a script whose start
// time has passed today runs at the first pass after it, at most once a day for the day-based
// types. Start-time gates use the local wall-clock time; hourly and minute intervals are elapsed
// time. A start time that had passed when the schedule was set does not count: a day-based
// script set after its time of day begins on its next due day, an interval script at the first
// moment of its interval after it was set.
#include <optional>

#include "hgmsche/core/schedule_time.h"
#include "hgmsche/core/sv_script.h"

namespace hgmsche {

// The start-up flags the test reads: scripts "At Windows Startup" and the start-up option of the
// interval types act only on the first pass of a scheduler started at logon.
struct StartupFlags {
  bool startedAtLogon = false;
  bool firstPass = false;
};

// 1 when the script is due at `now`, else 0. lastStart is the run record's start time: the
// script's LastRun when the scheduler resumed, then the start of each run. No side effects.
//
// Intervals: "every n days" is due once today's date is at least n calendar days after the last
// start's date; "every n weeks" (weeks begin on Sunday) is due in the last start's week and from
// the n-th week after it on; n of 0 or 1 means every day or week. Monthly "On the" First to
// Fourth is the k-th such weekday: the day of the month lies in 7k+1 .. 7k+7. The interval
// types' "Include Windows Shutdown" is kept but plays no part.
int IsScriptDue(const CSvScript& script, ScheduleTime lastStart, ScheduleTime now, const StartupFlags& flags);

// The first moment at or after `from` at which the script's start time comes and it is due: the
// next run as the schedule plans it. A start time that passed earlier today without a run (the
// scheduler was not running) is not counted, though a pass would still catch it up. None for
// scripts that only start with the scheduler, reminders, and schedules with no run left.
std::optional<ScheduleTime> NextDueTime(const CSvScript& script, ScheduleTime lastStart, ScheduleTime from);

}  // namespace hgmsche
