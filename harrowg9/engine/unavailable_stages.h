#pragma once
// The stages of a backup this system cannot carry out yet. Each says so in the program log
// ("Backup - <task>: <stage> is not available yet") and in the run's task log, and leaves the
// run's result as it is.
#include <string>

namespace harrowg9 {

class CTaskJob;

// The drive-change dialog: answers Cancel (IDCANCEL).
int AskForTargetDrive(CTaskJob& job, std::string& drive);

}  // namespace harrowg9
