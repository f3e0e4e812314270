/*
 * Duplicates a file's contents and takes stamps that show later changes. CloneOrCopyFile opens
 * both files, asks the file system for a clone and turns to CopyBytes when that fails; closing the
 * target is part of success. GetFileChangeStamp stands apart and reads only the status.
 */
#include "platform/base/file_clone.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

namespace platform {
namespace {

std::string PosixOf(std::string_view path) {
  return !path.empty() && path.front() == '/' ? std::string(path) : ToPosixPath(path);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // The close of a written file reports late write errors (disk full on some file systems).
  bool Close() {
    const int fd = fd_;
    // Forgotten before the close, so the destructor cannot close the number a second time, when it
    // may already belong to another open file.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool CopyBytes(int from, int to) {
  for (;;) {
    // Null offsets make the kernel advance both file positions, so the fallback loop below
    // continues at the right byte after a partial copy.
    const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
    if (copied > 0) continue;
    if (copied == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    break;
  }
  // copy_file_range refused this pair of files: read and write from where it stopped.
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      // A write may take less than asked: if 40000 of 65536 bytes go out, the next round sends the
      // remaining 25536.
      const ssize_t put = ::write(to, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += put;
    }
  }
}

}  // namespace

BOOL CloneOrCopyFile(std::string_view source, std::string_view target, CopyWay* way) {
  const std::string from = PosixOf(source);
  const std::string to = PosixOf(target);
  if (from.empty() || to.empty()) return FALSE;
  Descriptor input(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (input.get() < 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  // The mode 0600 applies only when the file is created; an existing target is emptied but keeps
  // its permissions.
  Descriptor output(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (output.get() < 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  CopyWay taken = CopyWay::Cloned;
  bool done = ::ioctl(output.get(), FICLONE, input.get()) == 0;
  if (!done) {
    taken = CopyWay::Copied;
    done = CopyBytes(input.get(), output.get());
  }
  const int failure = errno;
  // Close stands first so that it runs even after a failed copy.
  done = output.Close() && done;
  if (!done) {
    SetLastErrorFromErrno(failure != 0 ? failure : errno);
    ::unlink(to.c_str());
    return FALSE;
  }
  if (way != nullptr) *way = taken;
  return TRUE;
}

BOOL GetFileChangeStamp(std::string_view path, FileChangeStamp& stamp) {
  const std::string posix = PosixOf(path);
  struct stat status {};
  if (posix.empty()) return FALSE;
  // Follows links, as the open of a copy's source does, so the stamp describes the file whose
  // bytes are read.
  if (::stat(posix.c_str(), &status) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  stamp.size = static_cast<std::uint64_t>(status.st_size);
  stamp.changeSeconds = status.st_ctim.tv_sec;
  stamp.changeNanoseconds = status.st_ctim.tv_nsec;
  return TRUE;
}

}  // namespace platform
