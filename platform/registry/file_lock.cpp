#include "platform/registry/file_lock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/last_error.h"

namespace platform::registry_detail {

DWORD FileLock::Acquire(const std::string& filePath) {
  lockPath_ = filePath + ".lock";
  for (;;) {
    // Only its maker may open the lock: flock needs no more than a read-only descriptor, so a lock
    // file others could read would let any local user hold a writer of this file off for good.
    const int fd = open(lockPath_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return ErrorFromErrno(errno);
    int locked;
    do {
      locked = flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      const int error = errno;
      close(fd);
      return ErrorFromErrno(error);
    }
    // The holder before us removes the lock file when it is done; a lock on a removed file
    // protects nothing, so take the lock again on the file that is there now.
    struct stat held{};
    struct stat current{};
    if (fstat(fd, &held) == 0 && stat(lockPath_.c_str(), &current) == 0 &&
        held.st_dev == current.st_dev && held.st_ino == current.st_ino) {
      fd_ = fd;
      return ERROR_SUCCESS;
    }
    close(fd);
  }
}

FileLock::~FileLock() {
  if (fd_ < 0) return;
  // Removed while still held, so no file of ours is left behind beside the stored file.
  unlink(lockPath_.c_str());
  close(fd_);
}

}  // namespace platform::registry_detail
