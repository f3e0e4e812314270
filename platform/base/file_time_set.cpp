/*
 * Reads and writes whole-second access and write times by path, acting on a final symbolic link
 * itself in both directions, so a read followed by a set concerns the same object.
 */
#include "platform/base/file_time_set.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

namespace platform {

BOOL GetPathTimes(const std::string& windowsPath, PathTimes& times) {
  const std::string path = ToPosixPath(windowsPath);
  if (path.empty()) return FALSE;
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  times.lastAccess = status.st_atim.tv_sec;
  times.lastWrite = status.st_mtim.tv_sec;
  return TRUE;
}

BOOL SetPathTimes(const std::string& windowsPath, const PathTimes& times) {
  const std::string path = ToPosixPath(windowsPath);
  if (path.empty()) return FALSE;
  // Order is fixed by utimensat: access first, then write. The nanoseconds become 0, so setting
  // back times just read drops their fraction.
  const struct timespec values[2] = {{static_cast<time_t>(times.lastAccess), 0},
                                     {static_cast<time_t>(times.lastWrite), 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), values, AT_SYMLINK_NOFOLLOW) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

}  // namespace platform
