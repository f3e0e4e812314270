#pragma once
// How the stages of a backup settle the run: a failure drops the shutdown the run was to end
// with and marks the program's run-failure flag; the journal record takes the run's status; the
// run's end goes to its run thread (UM_BACKUP_DONE, once per run).
#include <cstdint>

namespace harrowg9 {

class CTaskJob;

void FailRun(CTaskJob& job);
// Nothing while the run has no journal record.
void SetRunStatus(CTaskJob& job, std::int32_t status);
// The run's Cancel was pressed, or the program was told to end.
bool RunCancelRequested(const CTaskJob& job);
// Ends a run that stops for its cancel: "Operation canceled", journal status 2, a failed run.
void ReportRunCancelled(CTaskJob& job);
void EndRun(const CTaskJob& job);
// The made backup goes to its server: the progress window says so, and the run thread starts the
// upload (UM_START_UPLOAD), whose end ends the run.
void HandRunToUpload(CTaskJob& job);

// The files and folders the run's scan or the ZIP engine left out (locked, failed, not found,
// refused for the target's limits).
unsigned LeftOutItemCount(const CTaskJob& job);

// The exit status the run leaves for the process (core/exit_status.h), from its journal record,
// its catalog, its job-file record, what its scan and the ZIP engine left out, and whether its
// sources were there at all.
int RunExitStatus(const CTaskJob& job);

}  // namespace harrowg9
