#include "platform/disc/exclusive_access.h"

#include "platform/base/last_error.h"
#include "platform/base/state_root.h"

#include <cctype>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::disc_detail {

namespace {

// Real drives are named by device paths; the lock file name keeps only safe characters.
std::string LockFileName(const std::string& uniqueId) {
  std::string name = "disc-";
  for (const char c : uniqueId)
    name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.') ? c : '_';
  return name + ".lock";
}

// Empty while the machine has no folder for shared locks.
std::string LockPathOf(const std::string& uniqueId) {
  const std::string folder = MachineLockDir();
  return folder.empty() ? std::string() : folder + "/" + LockFileName(uniqueId);
}

// Every user may add files to the lock folder: only a plain file of one name is written, never
// one a link leads to.
int OpenLockFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
    ::close(fd);
    errno = EACCES;
    return -1;
  }
  // The umask must not keep other users from taking the lock in their turn.
  ::fchmod(fd, 0666);
  return fd;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[256];
  ::lseek(fd, 0, SEEK_SET);
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  return text;
}

}  // namespace

ExclusiveAccess::ExclusiveAccess(const std::string& uniqueId) : path_(LockPathOf(uniqueId)) {}

ExclusiveAccess::~ExclusiveAccess() { Release(); }

DiscResult ExclusiveAccess::Acquire(const std::string& owner) {
  if (fd_ < 0) {
    if (path_.empty()) return DiscResultFromError(SetLastErrorFromErrno(EACCES));
    const int fd = OpenLockFile(path_);
    if (fd < 0) return DiscResultFromError(SetLastErrorFromErrno(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return kDiscBusy;
    }
    fd_ = fd;
  }
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, owner.data(), owner.size(), 0) != static_cast<ssize_t>(owner.size())) {
    const DWORD error = SetLastErrorFromErrno(errno);
    Release();
    return DiscResultFromError(error);
  }
  return kDiscOk;
}

void ExclusiveAccess::Release() {
  if (fd_ < 0) return;
  // The name stays in the file; it is read only while the file is locked.
  ::close(fd_);
  fd_ = -1;
}

std::string ExclusiveAccess::Owner() const {
  if (fd_ >= 0) return ReadAll(fd_);
  const int fd = path_.empty() ? -1 : ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  std::string owner;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) owner = ReadAll(fd);
  ::close(fd);
  return owner;
}

AccessLoan::AccessLoan(ExclusiveAccess& access) : access_(access) {
  if (access_.held()) return;
  result_ = access_.Acquire("Harrowgleam");
  taken_ = DiscSucceeded(result_);
}

AccessLoan::~AccessLoan() {
  if (taken_) access_.Release();
}

}  // namespace platform::disc_detail
