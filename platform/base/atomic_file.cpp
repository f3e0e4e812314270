#include "platform/base/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "platform/base/last_error.h"
#include "platform/base/rename_no_replace.h"
#include "platform/base/state_root.h"

namespace platform {
namespace {

constexpr std::size_t kRandomPartLength = 6;
constexpr int kNameAttempts = 100;
// Durable files have their written bytes sent to the disk in pieces of this size while they are
// written, so that the flush before the rename only waits for the last piece.
constexpr std::uint64_t kWriteBehindPiece = 8ull << 20;
// The largest folio the page cache makes of a file's bytes: a piece sent to the disk ends on a
// multiple of it.
constexpr std::uint64_t kWriteBehindPage = 2ull << 20;
// Bytes sent to the disk are not yet durable: a disk (or a virtual machine's host) may still hold
// them in its cache, and a flush of a large file then waits for all of them at once. A durable
// file is flushed on another thread whenever it has grown by this much since the last flush.
constexpr std::uint64_t kFlushBehindPiece = 32ull << 20;
// The most AppendFrom reads at once where the kernel cannot copy for it.
constexpr std::size_t kBufferedCopyPiece = 1 << 20;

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

std::string RandomPart() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string part(kRandomPartLength, ' ');
  for (char& c : part) c = kAlphabet[pick(generator)];
  return part;
}

bool LockExclusively(int fd, bool wait) {
  for (;;) {
    if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Whether the open file is still the one the path names (a cleaner may have removed it).
bool StillNamedBy(int fd, const std::string& path) {
  struct stat held{};
  struct stat named{};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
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

// The files of writers that have neither committed nor discarded yet, for a forced exit.
std::mutex unfinishedMutex;
std::unordered_map<const AtomicFile*, std::string> unfinishedFiles;

void NoteUnfinished(const AtomicFile* file, const std::string& path) {
  std::lock_guard lock(unfinishedMutex);
  unfinishedFiles[file] = path;
}

void NoteFinished(const AtomicFile* file) {
  std::lock_guard lock(unfinishedMutex);
  unfinishedFiles.erase(file);
}

AtomicFile::Options WithPrefix(std::string temporaryPrefix) {
  AtomicFile::Options options;
  options.temporaryPrefix = std::move(temporaryPrefix);
  return options;
}

// An unnamed file is linked in through its descriptor's name under /proc, which a process
// without /proc (a bare container) does not have.
bool CanLinkUnnamedFiles() {
  static const bool canLink = ::access("/proc/self/fd", X_OK) == 0;
  return canLink;
}

// A write past the process's file-size limit (ulimit -f) raises SIGXFSZ, which by default ends
// the whole program with the file cut short; ignored, the write fails with EFBIG and the writer
// reports it like any other failed write. Child processes get the default back (process.cpp).
void TreatFileSizeLimitAsWriteError() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
  });
}

}  // namespace

bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return synced;
}

bool SyncFolderOf(const std::string& path) { return SyncFolder(FolderOf(path)); }

AtomicFile::AtomicFile(std::string targetPath, std::string temporaryPrefix)
    : AtomicFile(std::move(targetPath), WithPrefix(std::move(temporaryPrefix))) {}

AtomicFile::AtomicFile(std::string targetPath, Options options)
    : target_(std::move(targetPath)), options_(std::move(options)) {
  if (options_.temporaryPrefix.empty()) options_.temporaryPrefix = "." + FileNameOf(target_) + ".hgtmp-";
  TreatFileSizeLimitAsWriteError();
}

AtomicFile::~AtomicFile() { Discard(); }

BOOL AtomicFile::Open() {
  Discard();
  fd_ = CreateTemporary();
  if (fd_ < 0) {
    // The temporary is made in the target's folder: a missing name there is a missing folder.
    if (errno == ENOENT) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return FALSE;
    }
    return Fail(errno);
  }
  position_ = 0;
  writtenBehind_ = 0;
  flushedBehind_ = 0;
  copyInKernel_ = true;
  if (!unnamed_) NoteUnfinished(this, temporary_);
  if (const int error = KeepTargetOwnership()) {
    Discard();
    return Fail(error);
  }
  return TRUE;
}

BOOL AtomicFile::OpenNew(std::uint32_t mode) {
  Discard();
  const mode_t created = options_.ownerOnly ? mode_t{0600} : static_cast<mode_t>(mode);
  fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, created);
  if (fd_ < 0) return Fail(errno);
  inPlace_ = true;
  position_ = 0;
  writtenBehind_ = 0;
  flushedBehind_ = 0;
  copyInKernel_ = true;
  NoteUnfinished(this, target_);
  return TRUE;
}

int AtomicFile::CreateTemporary() {
  const std::string folder = FolderOf(target_) + "/";
  const int flags = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC;
  const mode_t mode = options_.ownerOnly ? mode_t{0600} : static_cast<mode_t>(options_.newFileMode);
  if (options_.fixedTemporaryName) {
    temporary_ = folder + options_.temporaryPrefix + options_.temporarySuffix;
    // Only a writer that died leaves this name behind: the caller's lock keeps live ones away.
    ::unlink(temporary_.c_str());
    const int fd = ::open(temporary_.c_str(), flags, mode);
    if (fd < 0) {
      temporary_.clear();
      return -1;
    }
    LockExclusively(fd, true);
    return fd;
  }
  if (options_.unnamedUntilCommit && CanLinkUnnamedFiles()) {
    const int fd = ::open(FolderOf(target_).c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, mode);
    if (fd >= 0) {
      unnamed_ = true;
      return fd;
    }
    // File systems without unnamed files take a named temporary; any other error is the folder's.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = folder + options_.temporaryPrefix + RandomPart() + options_.temporarySuffix;
    const int fd = ::open(name.c_str(), flags, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // Until the lock is ours the file looks like a dead writer's to a cleaner, which may have
    // removed it; then it is no temporary of ours and another name is taken.
    if (LockExclusively(fd, true) && StillNamedBy(fd, name)) {
      temporary_ = name;
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

int AtomicFile::KeepTargetOwnership() {
  if (options_.targetMissing) return 0;
  struct stat old{};
  if (::stat(target_.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return 0;
  const mode_t kept = old.st_mode & (options_.ownerOnly ? 0600 : 07777);
  if (::fchmod(fd_, kept) != 0) return errno;
  return KeepOwnerOf(old);
}

int AtomicFile::KeepOwnerOf(const struct stat& old) const {
  // Root writing another user's file must not take it away from that user.
  if (::geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0) && ::fchown(fd_, old.st_uid, old.st_gid) != 0)
    return errno;
  return 0;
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
  Appended(allowed);
  if (allowed < size) return Fail(hookError);
  return TRUE;
}

void AtomicFile::Appended(std::size_t size) {
  position_ += size;
  if (options_.durable && !inPlace_ && position_ - writtenBehind_ >= kWriteBehindPiece) {
    // Whole folios only: the one the next write goes on to would be under writeback, and that
    // write would wait until the disk had taken everything queued before it. Only a hint: a
    // failure shows at the flush.
    const std::uint64_t wholePages = position_ / kWriteBehindPage * kWriteBehindPage;
    ::sync_file_range(fd_, static_cast<off_t>(writtenBehind_), static_cast<off_t>(wholePages - writtenBehind_),
                      SYNC_FILE_RANGE_WRITE);
    writtenBehind_ = wholePages;
    if (position_ - flushedBehind_ >= kFlushBehindPiece) FlushBehind();
  }
}

void AtomicFile::FlushBehind() {
  if (flushBehind_.valid()) {
    if (flushBehind_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    if (const int error = flushBehind_.get(); error != 0) flushBehindError_ = error;
  }
  // A flush that failed is not tried again: Commit fails with its error.
  if (flushBehindError_ != 0) return;
  try {
    flushBehind_ = std::async(std::launch::async, [fd = fd_] { return ::fdatasync(fd) == 0 ? 0 : errno; });
    flushedBehind_ = position_;
  } catch (const std::system_error&) {
    // No thread to spare: Commit's flush does it all.
  }
}

int AtomicFile::FinishFlushBehind() {
  if (flushBehind_.valid()) {
    if (const int error = flushBehind_.get(); error != 0) flushBehindError_ = error;
  }
  return std::exchange(flushBehindError_, 0);
}

BOOL AtomicFile::AppendFrom(int source, std::size_t size, std::size_t* copied) {
  *copied = 0;
  if (fd_ < 0) return Fail(EBADF);
  // The test hook counts bytes as Write does.
  if (!copyInKernel_ || TestWriteFailure().armed.load()) return AppendThroughBuffer(source, size, copied);
  for (;;) {
    const ssize_t n = ::copy_file_range(source, nullptr, fd_, nullptr, size, 0);
    if (n > 0) {
      Appended(static_cast<std::size_t>(n));
      *copied = static_cast<std::size_t>(n);
      return TRUE;
    }
    if (n < 0 && errno == EINTR) continue;
    // Nothing at the first try may be a file whose size the kernel does not know (as in /proc)
    // rather than an empty one: plain reads tell.
    const bool untried = n == 0 && position_ == 0;
    const bool unsupported = n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                                       errno == EOPNOTSUPP || errno == EBADF || errno == EPERM);
    if (!untried && !unsupported) return n == 0 ? TRUE : Fail(errno);
    copyInKernel_ = false;
    return AppendThroughBuffer(source, size, copied);
  }
}

BOOL AtomicFile::AppendThroughBuffer(int source, std::size_t size, std::size_t* copied) {
  const std::size_t bufferSize = std::min(size, kBufferedCopyPiece);
  const std::unique_ptr<char[]> buffer(new char[bufferSize]);
  for (;;) {
    const ssize_t got = ::read(source, buffer.get(), bufferSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      SetLastError(ERROR_READ_FAULT);
      return FALSE;
    }
    if (got > 0 && !Write(buffer.get(), static_cast<std::size_t>(got))) return FALSE;
    *copied = static_cast<std::size_t>(got);
    return TRUE;
  }
}

BOOL AtomicFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (fd_ < 0) return Fail(EBADF);
  const std::size_t allowed = AllowedBytes(offset, size);
  const int hookError = errno;
  if (!WriteAll(fd_, static_cast<const char*>(data), allowed, offset, true)) return Fail(errno);
  if (allowed < size) return Fail(hookError);
  return TRUE;
}

BOOL AtomicFile::Commit() { return Finish(true); }

BOOL AtomicFile::CommitNoReplace() { return Finish(false); }

BOOL AtomicFile::Finish(bool replace) {
  if (fd_ < 0) return Fail(EBADF);
  if (!unnamed_) NoteFinished(this);
  if (inPlace_) return FinishInPlace();
  int error = FinishFlushBehind();
  if (error == 0 && options_.durable && ::fsync(fd_) != 0) error = errno;
  if (error == 0 && unnamed_) {
    error = LinkUnnamed(replace);
  } else if (error == 0) {
    // Renamed while still locked, so no cleaner takes the finished file for a dead writer's.
    const bool renamed = replace ? ::rename(temporary_.c_str(), target_.c_str()) == 0
                                 : RenameNoReplace(temporary_, target_);
    if (!renamed) error = errno;
  }
  if (error != 0 && !unnamed_) ::unlink(temporary_.c_str());
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  unnamed_ = false;
  temporary_.clear();
  if (error == EEXIST && !replace) {
    SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  if (error != 0) return Fail(error);
  if (options_.durable && options_.syncFolder && !SyncFolder(FolderOf(target_))) return Fail(errno);
  return TRUE;
}

int AtomicFile::LinkUnnamedAs(const std::string& name) const {
  // Through the descriptor itself where the kernel lets this process (a privileged one, or any
  // on kernels that let a file's opener): the name under /proc costs a walk through procfs for
  // every file. The kernel refuses it as a missing file; once the name under /proc then works,
  // the process keeps to that.
  static std::atomic<bool> byDescriptor{true};
  if (byDescriptor.load(std::memory_order_relaxed)) {
    if (::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT) return errno;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return errno;
  byDescriptor.store(false, std::memory_order_relaxed);
  return 0;
}

int AtomicFile::LinkUnnamed(bool replace) {
  const int error = LinkUnnamedAs(target_);
  if (error != EEXIST || !replace) return error;
  // Something stands at the name: the file goes in under a passing name, then over it.
  const std::string folder = FolderOf(target_) + "/";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = folder + options_.temporaryPrefix + RandomPart() + options_.temporarySuffix;
    if (const int linkError = LinkUnnamedAs(name); linkError == EEXIST) {
      continue;
    } else if (linkError != 0) {
      return linkError;
    }
    if (::rename(name.c_str(), target_.c_str()) == 0) return 0;
    const int renameError = errno;
    ::unlink(name.c_str());
    return renameError;
  }
  return EEXIST;
}

BOOL AtomicFile::CommitIfNew() {
  if (!unnamed_) return CommitNoReplace();
  if (fd_ < 0) return Fail(EBADF);
  int error = FinishFlushBehind();
  if (error == 0 && options_.durable && ::fsync(fd_) != 0) error = errno;
  if (error == 0) error = LinkUnnamedAs(target_);
  if (error == EEXIST) {
    SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  if (!CloseCommitted(error)) return FALSE;
  if (options_.durable && options_.syncFolder && !SyncFolder(FolderOf(target_))) return Fail(errno);
  return TRUE;
}

BOOL AtomicFile::ReplacesFoundTarget() {
  options_.durable = true;
  struct stat found{};
  if (::stat(target_.c_str(), &found) != 0 || !S_ISREG(found.st_mode)) return TRUE;
  const int error = KeepOwnerOf(found);
  return error == 0 ? TRUE : Fail(error);
}

BOOL AtomicFile::CloseCommitted(int error) {
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  unnamed_ = false;
  temporary_.clear();
  return error == 0 ? TRUE : Fail(error);
}

BOOL AtomicFile::FinishInPlace() {
  const int closed = ::close(fd_);
  const int error = errno;
  fd_ = -1;
  if (closed != 0) {
    ::unlink(target_.c_str());
    inPlace_ = false;
    return Fail(error);
  }
  inPlace_ = false;
  return TRUE;
}

void AtomicFile::Discard() {
  FinishFlushBehind();
  if (fd_ < 0) return;
  if (unnamed_) {
    // Nothing of it has a name: closing it is all.
    ::close(fd_);
    fd_ = -1;
    unnamed_ = false;
    return;
  }
  NoteFinished(this);
  if (inPlace_) {
    ::close(fd_);
    fd_ = -1;
    inPlace_ = false;
    ::unlink(target_.c_str());
    return;
  }
  // Removed while still locked, for the same reason as in Finish.
  ::unlink(temporary_.c_str());
  ::close(fd_);
  fd_ = -1;
  temporary_.clear();
}

bool AtomicFile::IsTemporaryName(std::string_view name) const {
  const std::string& prefix = options_.temporaryPrefix;
  const std::string& suffix = options_.temporarySuffix;
  if (name.size() != prefix.size() + kRandomPartLength + suffix.size()) return false;
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  for (const char c : name.substr(prefix.size(), kRandomPartLength))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

void AtomicFile::RemoveStaleTemporaries() const {
  const std::string folder = FolderOf(target_);
  // A file nobody holds the lock of belongs to a writer that died.
  const auto removeIfStale = [](const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info{};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && LockExclusively(fd, false) && StillNamedBy(fd, path))
      ::unlink(path.c_str());
    ::close(fd);
  };
  if (options_.fixedTemporaryName) {
    removeIfStale(folder + "/" + options_.temporaryPrefix + options_.temporarySuffix);
    return;
  }
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing))
    if (IsTemporaryName(entry->d_name)) removeIfStale(folder + "/" + entry->d_name);
  ::closedir(listing);
}

BOOL WriteFileAtomically(const std::string& targetPath, std::string_view bytes) {
  AtomicFile file(targetPath);
  return file.Open() && file.Write(bytes) && file.Commit();
}

BOOL WriteSecretFileAtomically(const std::string& targetPath, std::string_view bytes) {
  AtomicFile::Options options;
  options.ownerOnly = true;
  AtomicFile file(targetPath, options);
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

void RemoveUnfinishedAtomicFiles() {
  std::lock_guard lock(unfinishedMutex);
  for (const auto& [file, path] : unfinishedFiles) ::unlink(path.c_str());
  unfinishedFiles.clear();
}

}  // namespace platform
