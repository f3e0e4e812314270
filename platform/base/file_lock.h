#pragma once
// Advisory whole-file locks between processes on an open file: writers that append to a shared
// file (the run journal) hold the exclusive lock for one append, readers the shared one. A lock
// ends with UnlockWholeFile or when the handle is closed; locks of separate opens of one file
// exclude each other also inside one process.
#include "platform/base/files.h"
#include "platform/base/win_types.h"

namespace platform {

// Waits until the lock is held. FALSE with the last error set when the file cannot be locked.
BOOL LockWholeFile(FileHandle file, bool exclusive);
BOOL UnlockWholeFile(FileHandle file);
// Takes the lock only when nobody else holds one that excludes it; FALSE at once otherwise
// (last error 33, a lock violation), so a window thread never waits on another's file.
BOOL TryLockWholeFile(FileHandle file, bool exclusive);

}  // namespace platform
