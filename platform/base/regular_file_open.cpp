#include "platform/base/regular_file_open.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "platform/base/file_status.h"
#include "platform/base/last_error.h"
#include "platform/base/open_failure.h"

namespace platform {

namespace {

int Refuse(int fd, int error) {
  if (fd >= 0) close(fd);
  SetLastError(ERROR_ACCESS_DENIED);
  errno = error;
  return -1;
}

// The open both opens share, before any look at what was opened; non-blocking.
int OpenUnlooked(int folderFd, const std::string& name, const std::string& posixPath, int flags, mode_t mode) {
  if (const int failure = OpenFailureForTests(posixPath); failure != 0) {
    SetLastErrorForPath(failure, posixPath);
    errno = failure;
    return -1;
  }
  const int fd = openat(folderFd, name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) {
    const int error = errno;
    // A FIFO without a reader refuses a non-blocking writer with ENXIO; it is no regular file.
    if (error == ENXIO) return Refuse(-1, EINVAL);
    SetLastErrorForPath(error, posixPath);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

int OpenRegularFile(const std::string& posixPath, int flags, mode_t mode, struct stat* status) {
  return OpenRegularFileAt(AT_FDCWD, posixPath, posixPath, flags, mode, status);
}

int OpenRegularFileAt(int folderFd, const std::string& name, const std::string& posixPath, int flags, mode_t mode,
                      struct stat* status) {
  const int fd = OpenUnlooked(folderFd, name, posixPath, flags, mode);
  if (fd < 0) return -1;
  struct stat opened{};
  if (fstat(fd, &opened) != 0) {
    const int error = errno;
    close(fd);
    SetLastErrorFromErrno(error);
    errno = error;
    return -1;
  }
  if (const int refusal = RefusalOf(opened); refusal != 0) return Refuse(fd, refusal);
  // F_SETFL takes only the status flags of `flags` and ignores the others: one call, no F_GETFL.
  if (!(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags);
  if (status) *status = opened;
  SetLastError(ERROR_SUCCESS);
  return fd;
}

int OpenListedFileAt(int folderFd, const std::string& name, const std::string& posixPath, int flags) {
  const int fd = OpenUnlooked(folderFd, name, posixPath, flags, 0);
  if (fd >= 0) SetLastError(ERROR_SUCCESS);
  return fd;
}

int OpenListedRegularFile(const std::string& posixPath, std::uint64_t device, std::uint64_t inode, int flags,
                          struct stat* status) {
  if (const int failure = OpenFailureForTests(posixPath); failure != 0) {
    SetLastErrorForPath(failure, posixPath);
    errno = failure;
    return -1;
  }
  const int found = open(posixPath.c_str(), O_PATH | O_CLOEXEC);
  if (found < 0) {
    const int error = errno;
    SetLastErrorForPath(error, posixPath);
    errno = error;
    return -1;
  }
  struct stat opened{};
  if (fstat(found, &opened) != 0 || opened.st_dev != device || opened.st_ino != inode || RefusalOf(opened) != 0) {
    close(found);
    SetLastError(ERROR_FILE_INVALID);
    errno = ESTALE;
    return -1;
  }
  // The file found, opened for reading through its own descriptor: nothing put at the path
  // meanwhile is opened.
  const std::string self = "/proc/self/fd/" + std::to_string(found);
  const int fd = open(self.c_str(), (flags & ~O_NONBLOCK) | O_CLOEXEC);
  const int error = errno;
  close(found);
  if (fd < 0) {
    SetLastErrorForPath(error, posixPath);
    errno = error;
    return -1;
  }
  if (status) *status = opened;
  SetLastError(ERROR_SUCCESS);
  return fd;
}

int RefusalOf(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return 0;
  return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
}

std::ifstream OpenRegularFileStream(const std::string& posixPath) {
  std::ifstream stream;
  const int fd = OpenRegularFile(posixPath, O_RDONLY);
  if (fd < 0) return stream;
  // Opened through the descriptor's own name, the stream reads the file that was checked even
  // when the path is replaced meanwhile.
  stream.open("/proc/self/fd/" + std::to_string(fd), std::ios::binary);
  if (!stream.is_open()) stream.open(posixPath, std::ios::binary);
  close(fd);
  if (!stream.is_open()) SetLastError(ERROR_ACCESS_DENIED);
  return stream;
}

}  // namespace platform
