#pragma once
// The zip stage of a backup of format 0 or 1: the one ZIP engine call that writes the archive
// (onto a removable medium spanned over volumes of the medium's size), then the catalog stage,
// or the upload when the task goes to a server.
#include <string>

namespace harrowg9 {

class CTaskJob;

// True when the worker ends the run (UM_BACKUP_DONE); false when the upload was started, which
// ends it. A failure is reported and fails the run.
bool RunZipStage(CTaskJob& job);

}  // namespace harrowg9
