#pragma once
// The task logs of the runs going whose closing line is not written yet. When SIGTERM's grace
// runs out the process ends wherever its runs are (a question may still be open); each of these
// logs then gets the closing line a cancel writes, so that no task log reads as if its run were
// still going. Any thread.
#include <string>

#include "platform/base/win_types.h"

class CLog;

namespace harrowg9 {

// Lists the log while it lives; its closing line for the forced end is the string-table format
// `closingFormat` filled with `closingText` (CLog::WriteFormatted).
class UnclosedRunLog {
 public:
  UnclosedRunLog(CLog* log, platform::UINT closingFormat, std::string closingText);
  ~UnclosedRunLog();
  UnclosedRunLog(const UnclosedRunLog&) = delete;
  UnclosedRunLog& operator=(const UnclosedRunLog&) = delete;

 private:
  CLog* log_;
};

// The run is about to write its own closing line: false when the forced end wrote one already.
bool ClaimRunLogClosing(const CLog* log);

// The forced end: the closing line of every listed log still without one.
void CloseUnclosedRunLogs();

}  // namespace harrowg9
