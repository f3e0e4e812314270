/*
 * Holds one last error per thread and translates errno values into the Windows codes that callers
 * of this layer expect.
 */
#include "platform/base/last_error.h"

#include <cerrno>

namespace platform {

namespace {
// Each thread starts at ERROR_SUCCESS and sees only its own errors; reading the value does not
// clear it.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD error) { t_lastError = error; }

// Several errno values share one code, so the translation cannot be reversed. On Linux EWOULDBLOCK
// equals EAGAIN and EOPNOTSUPP equals ENOTSUP; a case for either would be a duplicate and not
// compile.
DWORD ErrorFromErrno(int errnoValue) {
  switch (errnoValue) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EAGAIN: return ERROR_LOCK_VIOLATION;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case EIO: return ERROR_WRITE_FAULT;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case ECONNREFUSED: return ERROR_CONNECTION_REFUSED;
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    case ECANCELED: return ERROR_CANCELLED;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return ERROR_NOT_READY;
    case ELOOP: return ERROR_CANTOPEN;
    // An unlisted errno still gives an error, never ERROR_SUCCESS.
    default: return ERROR_INVALID_FUNCTION;
  }
}

// Takes errno as an argument, so the caller can save it before other calls overwrite it.
DWORD SetLastErrorFromErrno(int errnoValue) {
  const DWORD error = ErrorFromErrno(errnoValue);
  SetLastError(error);
  return error;
}

}  // namespace platform
