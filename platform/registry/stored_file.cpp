#include "platform/registry/stored_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/last_error.h"

namespace platform::registry_detail {

namespace {

std::atomic<BeforeReplaceHook> beforeReplaceHook{nullptr};

std::string FollowLink(const std::string& path) {
  struct stat info{};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The caller holds the file's lock, so the one temporary name is free for it: a file of that
// name can only be left by a writer that died, and is replaced.
int CreateTemporary(const std::string& target, unsigned mode, std::string& temporaryPath) {
  temporaryPath = target + ".tmp";
  unlink(temporaryPath.c_str());
  return open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

}  // namespace

bool ReadToEnd(int fd, std::string& bytes) {
  bytes.clear();
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
}

DWORD ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ErrorFromErrno(errno);
  const bool read = ReadToEnd(fd, bytes);
  const int error = errno;
  close(fd);
  return read ? DWORD{ERROR_SUCCESS} : ErrorFromErrno(error);
}

DWORD ReplaceFileAtomically(const std::string& path, std::string_view bytes, unsigned newFileMode) {
  const std::string target = FollowLink(path);
  struct stat old{};
  const bool existed = stat(target.c_str(), &old) == 0;
  std::string temporaryPath;
  const int fd = CreateTemporary(target, newFileMode, temporaryPath);
  if (fd < 0) return ErrorFromErrno(errno);
  int failure = WriteAll(fd, bytes) ? 0 : errno;
  if (!failure && existed) {
    if (fchmod(fd, old.st_mode & 07777) != 0) failure = errno;
    // Root writing another user's file must not take it away from that user.
    else if (geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0) &&
             fchown(fd, old.st_uid, old.st_gid) != 0)
      failure = errno;
  }
  if (!failure && fsync(fd) != 0) failure = errno;
  if (close(fd) != 0 && !failure) failure = errno;
  if (failure) {
    unlink(temporaryPath.c_str());
    return ErrorFromErrno(failure);
  }
  if (const BeforeReplaceHook hook = beforeReplaceHook.load()) hook(temporaryPath);
  if (rename(temporaryPath.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(temporaryPath.c_str());
    return ErrorFromErrno(error);
  }
  return ERROR_SUCCESS;
}

void SetBeforeReplaceHook(BeforeReplaceHook hook) { beforeReplaceHook.store(hook); }

}  // namespace platform::registry_detail
