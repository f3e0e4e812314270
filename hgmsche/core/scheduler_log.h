#pragma once
// The scheduler log: "<short date> <time without seconds> User Scheduler - <text>" lines (System
// Scheduler in system mode), in the log folder, pruned only at start-up. Both the UI thread and
// the queue reader write to it; each append holds one lock while the file is open.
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
// The whole line for a time, with its line end.
std::string FormatLogLine(ScheduleTime time, bool systemMode, std::string_view text);

// Appends one stamped line.
void WriteLogLine(std::string_view text);
// Appends the text as it stands, line ends written as CR LF; nothing when the file cannot be
// opened.
void AppendLogText(const std::string& path, std::string_view text);

}  // namespace hgmsche
