#pragma once
// The scheduler log: "<short date> <time without seconds> User Scheduler - <text>" lines (System
// Scheduler in system mode), in the log folder, pruned only at start-up. Each append holds one
// lock while the file is open.
#include <string>
#include <string_view>

#include "hgmsche/core/schedule_time.h"

namespace hgmsche {

// A log that has grown past this is deleted at the next start.
inline constexpr unsigned long long kSchedulerLogSizeCap = 1024000;

// Fixes the log path from the mode (after the switches are known) and deletes a log grown past
// the cap. Returns the path.
std::string InitSchedulerLog();
std::string SchedulerLogPath();

// The local date and time of the log line; empty when the date cannot be formatted.
std::string FormatShortDateTime(ScheduleTime time);
// The whole line for a time, with its line end; the text's control characters escaped, since it
// may hold what another user sent (a path with a line end in it would forge lines).
std::string FormatLogLine(ScheduleTime time, bool systemMode, std::string_view text);

// Appends one stamped line.
void WriteLogLine(std::string_view text);
// Appends the text as it stands, line ends written as CR LF; nothing when the file cannot be
// opened.
void AppendLogText(const std::string& path, std::string_view text);

// The system scheduler's log for one user: what happened to that user's tasks, in a folder of
// the machine's state that only root writes, in a file that belongs to the user alone
// ("users/<name>/hgmsche9s.log"). Empty for a name that is no user's.
std::string UserLogPath(const std::string& userName);
// UserLogPath once its folder is one only the machine's owner may have written; empty otherwise.
std::string WritableUserLogPath(const std::string& userName);
// Appends one stamped line to it; false (nothing written) when that cannot be done safely.
bool WriteUserLogLine(const std::string& userName, std::string_view text);

}  // namespace hgmsche
