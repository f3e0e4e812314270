#include "platform/base/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/state_root.h"

namespace platform {
namespace {

struct WriteFailure {
  std::atomic<bool> armed{false};
  std::atomic<std::uint64_t> afterBytes{0};
  std::atomic<int> error{0};
};

WriteFailure& TestWriteFailure() {
  static WriteFailure failure;
  return failure;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The number of bytes of a write of `size` at `end - size` that may still reach the file under
// the test hook; errno set when it cuts the write.
std::size_t AllowedBytes(std::uint64_t start, std::size_t size) {
  WriteFailure& failure = TestWriteFailure();
  if (!failure.armed.load()) return size;
  const std::uint64_t limit = failure.afterBytes.load();
  if (start + size <= limit) return size;
  errno = failure.error.load();
  return start >= limit ? 0 : static_cast<std::size_t>(limit - start);
}

bool WriteAll(int fd, const char* data, std::size_t size, std::uint64_t offset, bool positioned) {
  while (size > 0) {
    const ssize_t n = positioned ? ::pwrite(fd, data, size, static_cast<off_t>(offset))
                                 : ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

// An flock on a folder: serializes taking new temporaries with removing stale ones. A folder
// that cannot be locked (a file system without flock) gives no lock.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The length of mkostemp's random suffix.
constexpr std::size_t kTemporarySuffixSize = 6;

bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return synced;
}

}  // namespace

AtomicFile::AtomicFile(std::string targetPath, std::string temporaryPrefix)
    : target_(std::move(targetPath)), prefix_(std::move(temporaryPrefix)) {
  if (prefix_.empty()) prefix_ = "." + FileNameOf(target_) + ".hgtmp-";
}

AtomicFile::~AtomicFile() { Discard(); }

BOOL AtomicFile::Open() {
  Discard();
  std::string pattern = FolderOf(target_) + "/" + prefix_ + std::string(kTemporarySuffixSize, 'X');
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const FolderLock lock(FolderOf(target_));
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  ::flock(fd_, LOCK_EX);
  temporary_ = name.data();
  position_ = 0;
  written_ = 0;
  return TRUE;
}

BOOL AtomicFile::OpenNew(std::uint32_t mode) {
  Discard();
  fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
               static_cast<mode_t>(mode));
  if (fd_ < 0) return Fail(errno);
  inPlace_ = true;
  position_ = 0;
  written_ = 0;
  return TRUE;
}

void AtomicFile::RemoveStaleTemporaries() const {
  const std::string folder = FolderOf(target_);
  const FolderLock lock(folder);
  if (!lock.held()) return;
  DIR* listing = ::fdopendir(::dup(lock.fd()));
  if (listing == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix_.size() + kTemporarySuffixSize || name.compare(0, prefix_.size(), prefix_) != 0) {
      continue;
    }
    const int fd = ::openat(lock.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    // A writer that lives holds its temporary; the lock of one that died went with it.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      stale.push_back(name);
    }
    ::close(fd);
  }
  ::closedir(listing);
  for (const std::string& name : stale) ::unlinkat(lock.fd(), name.c_str(), 0);
}

BOOL AtomicFile::Fail(int error) {
  SetLastErrorFromErrno(error);
  return FALSE;
}

BOOL AtomicFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0) return Fail(EBADF);
  const std::size_t allowed = AllowedBytes(position_, size);
  const int hookError = errno;
  if (!WriteAll(fd_, static_cast<const char*>(data), allowed, 0, false)) return Fail(errno);
  position_ += allowed;
  if (allowed < size) return Fail(hookError);
  return TRUE;
}

BOOL AtomicFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (fd_ < 0) return Fail(EBADF);
  const std::size_t allowed = AllowedBytes(offset, size);
  const int hookError = errno;
  if (!WriteAll(fd_, static_cast<const char*>(data), allowed, offset, true)) return Fail(errno);
  if (allowed < size) return Fail(hookError);
  return TRUE;
}

BOOL AtomicFile::Commit() {
  if (fd_ < 0) return Fail(EBADF);
  if (inPlace_) {
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
      const int error = errno;
      Discard();
      return Fail(error);
    }
    inPlace_ = false;
    return TRUE;
  }
  int error = 0;
  if (::fsync(fd_) != 0) error = errno;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return Fail(error);
  }
  temporary_.clear();
  if (!SyncFolder(FolderOf(target_))) return Fail(errno);
  return TRUE;
}

void AtomicFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (inPlace_) ::unlink(target_.c_str());
  inPlace_ = false;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

BOOL WriteFileAtomically(const std::string& targetPath, std::string_view bytes) {
  AtomicFile file(targetPath);
  return file.Open() && file.Write(bytes) && file.Commit();
}

void SetWriteFailureForTests(std::uint64_t failAfterBytes, int error) {
  if (!IsUnderTestRoot()) return;
  WriteFailure& failure = TestWriteFailure();
  failure.afterBytes = failAfterBytes;
  failure.error = error;
  failure.armed = true;
}

void ClearWriteFailureForTests() { TestWriteFailure().armed = false; }

}  // namespace platform
