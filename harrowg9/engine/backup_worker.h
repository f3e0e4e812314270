#pragma once
// RunBackupWorker: the worker thread of a backup run. It carries the prepared job from the
// header of the task log through the choice of the target, the scan, the user's confirmation,
// the checks of the medium and the shadow copy to the zip stage (formats 0 and 1) or the plain
// copies (format 2), and hands the run on: to the upload (UM_START_UPLOAD) when the task goes
// to a server, else to the end of the run (UM_BACKUP_DONE); exactly one of them on every path.
// A failure is reported in the task log, shown only when the run is not silent, drops the
// shutdown the run was to end with and sets the program's run-failure flag; a scan that finds
// nothing is no failure. The job stays the run thread's; the worker writes it alone until its
// last message.
namespace harrowg9 {

class CTaskJob;

int RunBackupWorker(CTaskJob& job);

}  // namespace harrowg9
