#pragma once
// The lines of a run: each goes into the task log and, at the same moment, to the window that
// shows the run's log live (UM_RUN_LOG_LINE, sent, with its colour). Without a task log nothing
// is written and nothing is sent. The file holds plain text; colour goes only to the window.
// The plain line writers (LogAndShow, LogLine) live in harrowg9/core for the subsystems below.
#include <memory>
#include <string>
#include <string_view>

#include "harrowg9/core/task_log_lines.h"
#include "platform/base/win_types.h"

class CLog;

namespace harrowg9 {

class CTaskJob;
class UnclosedRunLog;

// The suffix of an item that is no longer the one the scan listed (left out), or of a file that
// changed while it was read (stored as read).
inline constexpr char kChangedSuffix[] = " [Changed]";

// The time-stamped text.
void LogRunLineTimed(CLog* log, platform::HWND window, std::string_view text, platform::COLORREF colour);

// The same through the job's log and log window.
void LogJobLineColored(CTaskJob& job, std::string_view text, platform::COLORREF colour);
void LogJobLine(CTaskJob& job, std::string_view text);
void LogRunLine(CTaskJob& job, platform::UINT stringId, platform::COLORREF colour);
void LogRunErrorLine(CTaskJob& job, platform::UINT stringId);

// Closes the run's log: the pending lines, "%u file(s) or folder(s) could not be backed up; see
// the lines above." when the run left any out, "%u file(s) changed while they were read and were
// stored as read; see the lines above." when it stored any so, then "--- Harrowgleam Backup
// Completed - ..." with
// the result: "Backed up successfully" for 0, the ZIP engine's text for one of its codes, else
// the text of `codeOrStringId` as a string id.
void ReportRunError(int codeOrStringId, CTaskJob* job);
// The same with a text of the caller's.
void ReportRunFailure(std::string_view text, CTaskJob* job);
// Closes the log of a run whose archive was made, once its records are written: "Backed up
// successfully", or the journal's text for a catalog that was not kept.
void ReportArchiveRunEnd(int historyStatus, CTaskJob* job);

// Lists the run's task log for the program's forced end, with the closing line of a cancel.
std::unique_ptr<UnclosedRunLog> ListUnclosedRunLog(CTaskJob& job);

}  // namespace harrowg9
