#pragma once
// The program log: one text file where the main program notes what happened while nobody was
// watching (unattended starts and ends, failures that would otherwise be message boxes, notes of
// the run engine). Separate from the task logs. Every thread may write; each line is appended
// in one write and the file closed again, so a line is on disk when the call returns.
#include <string>
#include <string_view>

#include "common/control_characters.h"
#include "harrowg9/core/process_mode.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// Above this size the log is started afresh at the next start of the program.
inline constexpr platform::ULONGLONG kProgramLogSizeCap = 1024000;

// Fixes the log's path from the mode and the settings (once, at start-up, after the folder
// settings are known) and deletes a log grown past the cap. Every mode's log lies in the log
// folder, or in the user's data folder while no log folder is set; a service child's, named
// after its mode, too, since it runs as the user it works for.
void InitProgramLog();
// The path InitProgramLog chose; empty before.
std::string ProgramLogPath();

// One line: "<short date> <time without seconds> <mode prefix><text>" and CR LF, the text
// written as it stands but for its control characters, which are escaped: a text from outside
// (a path from a command line) cannot start a line of its own. A log that cannot be opened
// loses the line silently.
void WriteProgramLog(std::string_view text = {});

// A failure that ends what an unattended process was asked to do: nobody sees a box, and
// nobody may read the log soon, so the text goes to the program log and to stderr, there with
// the detail that explains it.
void ReportUnattendedFailure(std::string_view text, std::string_view detail = {});

// The line WriteProgramLog writes at that local time.
std::string FormatProgramLogLine(const platform::SYSTEMTIME& localTime, ProcessMode mode, std::string_view text);

}  // namespace harrowg9
