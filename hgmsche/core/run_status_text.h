#pragma once
// The status texts of the task list: how a task's run ended.
#include <string>

#include "hgmsche/core/schedule_time.h"
#include "platform/base/win_types.h"

namespace hgmsche {

// The local date and time without seconds, as the task list shows a script's last start; empty
// when the time cannot be converted.
std::string FormatDateTime(ScheduleTime time);

// A short text for an error that kept a task's process from starting.
std::string FormatSystemError(platform::DWORD code);

// "Failed - <text> (<status>)": text names the main program's status (1 and 2 start-up, 3
// incomplete, 4 failed) or the signal that ended the process; characters below 32 become blanks.
std::string FailedRunStatus(platform::DWORD exitStatus, int signal);
// The same for a process that could not be started, with the error.
std::string FailedStartStatus(platform::DWORD error);

}  // namespace hgmsche
