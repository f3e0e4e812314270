#include "platform/kernel/shared_memory_segment.h"

#include <cerrno>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/last_error.h"
#include "platform/base/state_root.h"

namespace platform {

namespace {

// Byte offsets of the two locks; locks beyond the end of a file are allowed.
constexpr off_t kGuardByte = 0;
constexpr off_t kAttachedByte = 1;

// A left-behind name can be unlinked between our open and our guard lock; a few retries
// settle it.
constexpr int kAttachAttempts = 8;

// Every object is its creator's user's alone (named_objects.h).
constexpr mode_t kObjectMode = 0600;

// Ours: made by our user and not opened up to others since.
bool IsOwnObject(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool SetLock(int fd, off_t byte, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  while (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// True when an open file description other than fd's holds the byte.
bool OthersHold(int fd, off_t byte) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return true;  // unsure: keep the name
  return lock.l_type != F_UNLCK;
}

// True when the name still leads to the file fd has open (it was not unlinked or replaced).
bool StillNamed(int fd, const std::string& path) {
  const int probe = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (probe < 0) return false;
  struct stat ours {}, named {};
  const bool same = fstat(fd, &ours) == 0 && fstat(probe, &named) == 0 &&
                    ours.st_dev == named.st_dev && ours.st_ino == named.st_ino;
  close(probe);
  return same;
}

std::mutex g_registryLock;
std::map<std::string, std::weak_ptr<SharedSegment>>& Registry() {
  static std::map<std::string, std::weak_ptr<SharedSegment>> registry;
  return registry;
}

void* MapShared(int fd, std::uint64_t size) {
  void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                    fd < 0 ? MAP_SHARED | MAP_ANONYMOUS : MAP_SHARED, fd, 0);
  return base == MAP_FAILED ? nullptr : base;
}

}  // namespace

SharedSegment::SharedSegment(std::string path, int fd, void* base, std::uint64_t size)
    : path_(std::move(path)), fd_(fd), base_(base), size_(size) {}

std::shared_ptr<SharedSegment> SharedSegment::Attach(std::string_view name, ObjectKind kind,
                                                     std::uint64_t size, bool create,
                                                     const std::function<void(void*)>& initialise) {
  const std::string encoded = EncodeObjectName(name, kind);
  if (!create && encoded.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  // Named objects are files in the user's private runtime folder, where nobody else can make
  // one first.
  std::string path;
  if (!encoded.empty()) {
    const std::string folder = SessionRuntimeDir();
    if (folder.empty()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    path = folder + encoded;
  }
  bool existed = false;
  auto segment = AttachEncoded(path, size, create, initialise, existed);
  if (segment) SetLastError(existed && create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return segment;
}

std::shared_ptr<SharedSegment> SharedSegment::AttachEncoded(
    const std::string& path, std::uint64_t size, bool create,
    const std::function<void(void*)>& initialise, bool& existed) {
  existed = false;
  if (path.empty()) {
    if (size == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    void* base = MapShared(-1, size);
    if (!base) {
      SetLastErrorFromErrno(errno);
      return nullptr;
    }
    if (initialise) initialise(base);
    return std::shared_ptr<SharedSegment>(new SharedSegment({}, -1, base, size));
  }

  std::lock_guard registryGuard(g_registryLock);
  if (auto known = Registry().find(path); known != Registry().end()) {
    if (auto segment = known->second.lock()) {
      existed = true;
      return segment;
    }
  }

  for (int attempt = 0; attempt < kAttachAttempts; ++attempt) {
    int fd = -1;
    bool made = false;
    if (create) {
      fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kObjectMode);
      if (fd >= 0) {
        made = true;
        fchmod(fd, kObjectMode);  // whatever the umask, the user's other processes open it too
      } else if (errno != EEXIST) {
        SetLastErrorFromErrno(errno);
        return nullptr;
      }
    }
    if (fd < 0) {
      fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) {
        if (errno == ENOENT && create) continue;  // unlinked since our first try
        SetLastErrorFromErrno(errno);
        return nullptr;
      }
      // Before its locks are touched: a name another user made first is theirs to hold and
      // write, so nothing of ours goes into it.
      if (!IsOwnObject(fd)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
    }

    if (!SetLock(fd, kGuardByte, F_WRLCK, true)) {
      SetLastErrorFromErrno(errno);
      close(fd);
      return nullptr;
    }
    if (!made && !StillNamed(fd, path)) {
      close(fd);
      continue;
    }

    const bool fresh = !OthersHold(fd, kAttachedByte);
    std::uint64_t segmentSize = size;
    if (fresh) {
      if (!create) {
        // Left behind by a holder that died: nobody can still be using it.
        unlink(path.c_str());
        close(fd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
      }
      // Truncating to nothing first clears what a departed holder left in it.
      if (ftruncate(fd, 0) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
        SetLastErrorFromErrno(errno);
        close(fd);
        return nullptr;
      }
    } else {
      struct stat info {};
      if (fstat(fd, &info) != 0 || static_cast<std::uint64_t>(info.st_size) < size ||
          info.st_size == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        close(fd);
        return nullptr;
      }
      segmentSize = static_cast<std::uint64_t>(info.st_size);
    }

    void* base = MapShared(fd, segmentSize);
    if (!base || !SetLock(fd, kAttachedByte, F_RDLCK, false)) {
      SetLastErrorFromErrno(errno);
      if (base) munmap(base, segmentSize);
      close(fd);
      return nullptr;
    }
    if (fresh && initialise) initialise(base);
    SetLock(fd, kGuardByte, F_UNLCK, false);

    existed = !fresh;
    std::shared_ptr<SharedSegment> segment(new SharedSegment(path, fd, base, segmentSize));
    Registry()[path] = segment;
    return segment;
  }
  SetLastError(ERROR_SHARING_VIOLATION);
  return nullptr;
}

SharedSegment::~SharedSegment() {
  munmap(base_, size_);
  if (fd_ < 0) return;
  {
    std::lock_guard registryGuard(g_registryLock);
    auto entry = Registry().find(path_);
    if (entry != Registry().end() && entry->second.expired()) Registry().erase(entry);
  }
  SetLock(fd_, kGuardByte, F_WRLCK, true);
  SetLock(fd_, kAttachedByte, F_UNLCK, false);
  if (!OthersHold(fd_, kAttachedByte) && StillNamed(fd_, path_)) unlink(path_.c_str());
  close(fd_);
}

}  // namespace platform
