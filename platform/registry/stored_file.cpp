/*
 * Reads a stored file whole into memory and replaces it whole by renaming a finished temporary
 * file over it. On the reading side OpenStoredFile vets the file, ReadToEnd collects its bytes,
 * and ReadWholeFile chains the two and closes the descriptor. On the writing side both the
 * replacement and the clean-up resolve the path and build the AtomicFile options the same way, so
 * they agree on the temporary file's name. The one piece of shared state is the atomic hook
 * pointer.
 */
#include "platform/registry/stored_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"
#include "platform/base/regular_file_open.h"

namespace platform::registry_detail {

namespace {

std::atomic<BeforeReplaceHook> beforeReplaceHook{nullptr};

// A missing path, a path that is no link, and a link that realpath cannot resolve (its target is
// gone) all come back unchanged.
std::string FollowLink(const std::string& path) {
  struct stat info{};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The one temporary file of a stored file, which only the holder of its FileLock writes.
AtomicFile::Options TemporaryOptions(const std::string& target, unsigned newFileMode) {
  AtomicFile::Options options;
  options.temporaryPrefix = FileNameOf(target) + ".tmp";
  options.fixedTemporaryName = true;
  // For 0600 the mask below gives 0, so the file is owner-only; for 0644 it gives 044, so it is
  // not.
  options.newFileMode = newFileMode;
  // A file private to its user stays private where it replaces one others could read.
  options.ownerOnly = (newFileMode & 077) == 0;
  return options;
}

}  // namespace

int OpenStoredFile(const std::string& path, DWORD& error) {
  struct stat info{};
  const int fd = OpenRegularFile(path, O_RDONLY, 0, &info);
  if (fd < 0) {
    // Anything but a regular file in a stored file's place is damage, not a denial.
    error = errno == EINVAL || errno == EISDIR ? DWORD{ERROR_INVALID_DATA} : ErrorFromErrno(errno);
    return -1;
  }
  // This sees the size at opening only; ReadToEnd repeats the limit for a file that grows later.
  if (static_cast<std::size_t>(info.st_size) > kMaxStoredFileSize) {
    error = ERROR_INVALID_DATA;
    close(fd);
    return -1;
  }
  error = ERROR_SUCCESS;
  return fd;
}

DWORD ReadToEnd(int fd, std::string& bytes) {
  bytes.clear();
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno(errno);
    }
    if (got == 0) return ERROR_SUCCESS;
    bytes.append(chunk, static_cast<std::size_t>(got));
    // The check follows the append, so bytes may pass the limit by up to one chunk of 65536 and
    // stays filled on this error.
    if (bytes.size() > kMaxStoredFileSize) return ERROR_INVALID_DATA;
  }
}

DWORD ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  DWORD error = ERROR_SUCCESS;
  const int fd = OpenStoredFile(path, error);
  if (fd < 0) return error;
  error = ReadToEnd(fd, bytes);
  close(fd);
  return error;
}

DWORD ReplaceFileAtomically(const std::string& path, std::string_view bytes, unsigned newFileMode) {
  const std::string target = FollowLink(path);
  AtomicFile file(target, TemporaryOptions(target, newFileMode));
  if (!file.Open() || !file.Write(bytes)) return GetLastError();
  // The pointer is loaded once, so a concurrent SetBeforeReplaceHook cannot turn it null between
  // the test and the call.
  if (const BeforeReplaceHook hook = beforeReplaceHook.load()) hook(file.temporaryPath());
  return file.Commit() ? DWORD{ERROR_SUCCESS} : GetLastError();
}

void RemoveLeftoverTemporary(const std::string& path) {
  const std::string target = FollowLink(path);
  AtomicFile(target, TemporaryOptions(target, 0)).RemoveStaleTemporaries();
}

void SetBeforeReplaceHook(BeforeReplaceHook hook) { beforeReplaceHook.store(hook); }

}  // namespace platform::registry_detail
