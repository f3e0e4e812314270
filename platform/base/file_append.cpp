/*
 * Opens a file for appending, checks what was opened, and in the two append functions writes one
 * block of bytes and closes it. An opener returns a descriptor that passed its checks, or closes
 * it, sets the last error and returns -1. A descriptor handed to the writer belongs to it and is
 * closed on every path out.
 */
#include "platform/base/file_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/base/file_status.h"
#include "platform/base/last_error.h"
#include "platform/base/regular_file_open.h"

namespace platform {

namespace {

// One write keeps the bytes together; a regular file takes them whole unless the disk fills.
// Closes the descriptor.
BOOL WriteAllAndClose(int fd, std::string_view bytes) {
  std::size_t written = 0;
  // Empty input skips the loop, so the call still creates a missing file and reports success.
  while (written < bytes.size()) {
    const ssize_t done = write(fd, bytes.data() + written, bytes.size() - written);
    if (done < 0 && errno == EINTR) continue;
    // A result of 0 sets no errno, so it is reported as a full disk. The error is stored before
    // close, which may change errno.
    if (done <= 0) {
      SetLastErrorFromErrno(done < 0 ? errno : ENOSPC);
      close(fd);
      return FALSE;
    }
    written += static_cast<std::size_t>(done);
  }
  if (close(fd) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace

int OpenFileForAppend(std::string_view path) {
  std::string posixPath;
  if (!MapFilePath(path, posixPath)) return -1;
  struct stat status {};
  const int fd = OpenRegularFile(posixPath, O_WRONLY | O_APPEND | O_CREAT, 0600, &status);
  if (fd < 0) return -1;
  // As for any write, a read-only file is refused whatever the caller's privileges.
  if (!(status.st_mode & S_IWUSR)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  return fd;
}

int OpenFileOfUserForAppend(const std::string& posixPath, uid_t user, gid_t group) {
  // O_NONBLOCK keeps the open from hanging on a FIFO at this path; the type is checked only
  // afterwards.
  const int fd = open(posixPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetLastErrorFromErrno(errno);
    return -1;
  }
  struct stat status {};
  // A file just created still belongs to the effective user, so that owner is accepted too and the
  // file is then handed over by fchown.
  const bool plain = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
                     (status.st_uid == user || status.st_uid == geteuid());
  if (!plain || (status.st_uid != user && fchown(fd, user, group) != 0)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  return fd;
}

BOOL AppendToFile(std::string_view path, std::string_view bytes) {
  const int fd = OpenFileForAppend(path);
  return fd >= 0 ? WriteAllAndClose(fd, bytes) : FALSE;
}

BOOL AppendToFileOfUser(const std::string& posixPath, std::string_view bytes, uid_t user, gid_t group) {
  const int fd = OpenFileOfUserForAppend(posixPath, user, group);
  return fd >= 0 ? WriteAllAndClose(fd, bytes) : FALSE;
}

}  // namespace platform
