#pragma once
// The stages of a backup this system cannot carry out yet. Each says so in the program log
// ("Backup - <task>: <stage> is not available yet") and in the run's task log; a stage a backup
// needs closes the task log with that text and answers that it failed, the others leave the
// run's result as it is.
#include <string>

namespace harrowg9 {

class CTaskJob;

// Burning onto CD/DVD discs: 0, the run cannot go on.
int OpenDiscBackEnd(CTaskJob& job);

// Plain copies onto a disc: 0.
int DuplicateFilesToDisc(CTaskJob& job);

// The drive-change dialog: answers Cancel (IDCANCEL).
int AskForTargetDrive(CTaskJob& job, std::string& drive);

}  // namespace harrowg9
