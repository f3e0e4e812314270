/*
 * Wraps flock for whole files; the three public calls differ only in the operation they hand to
 * Flock.
 */
#include "platform/base/file_lock.h"

#include <sys/file.h>

#include <cerrno>

#include "platform/base/last_error.h"

namespace platform {
namespace {

// A signal may interrupt a waiting flock, so EINTR retries; any other error ends the call.
BOOL Flock(FileHandle file, int operation) {
  while (::flock(static_cast<int>(file), operation) != 0) {
    if (errno != EINTR) {
      SetLastErrorFromErrno(errno);
      return FALSE;
    }
  }
  return TRUE;
}

}  // namespace

BOOL LockWholeFile(FileHandle file, bool exclusive) { return Flock(file, exclusive ? LOCK_EX : LOCK_SH); }

BOOL UnlockWholeFile(FileHandle file) { return Flock(file, LOCK_UN); }

BOOL TryLockWholeFile(FileHandle file, bool exclusive) {
  return Flock(file, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
}

}  // namespace platform
