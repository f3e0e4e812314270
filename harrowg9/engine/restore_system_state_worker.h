#pragma once
// RunNtBackupRestore: the worker of a system-state restore. It puts the backup file back where
// the system's backup tool wrote it (the listing's first entry names the place); that tool does
// not exist on this system, so the run says so in its status and the program log, and ends.
namespace harrowg9 {

struct CRestoreJob;

// 1 when the backup file is in its place, 0 when it could not be put back.
int RunNtBackupRestore(CRestoreJob& job);

}  // namespace harrowg9
