#include "platform/base/file_operations.h"

#include "platform/base/file_status.h"
#include "platform/base/last_error.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t kCopyPiece = 1 << 20;

std::string FolderOf(const std::string& posixPath) {
  const auto slash = posixPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : posixPath.substr(0, slash);
}

bool IsReadOnly(const FileStatus& status) { return !(status.mode & S_IWUSR); }

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Renames without replacing an object that appeared meanwhile.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the flag: a hard link fails on an existing name just as well.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

// The target of a copy or move is refused when Windows would refuse it.
bool CheckTarget(const std::string& target, bool replace, DWORD existsError, const FileStatus& source) {
  FileStatus existing;
  if (!QueryFileStatus(target, existing)) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    return false;
  }
  if (existing.device == source.device && existing.inode == source.inode) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
  }
  if (!replace) {
    SetLastError(existsError);
    return false;
  }
  if (existing.IsFolder() || source.IsFolder() || IsReadOnly(existing)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

class CopyJob {
 public:
  CopyJob(const CopyProgressRoutine* progress, const std::atomic<bool>* cancel)
      : progress_(progress && *progress ? progress : nullptr), cancel_(cancel) {}

  // Copies an open source into a new temporary file beside `target` and renames it into place.
  bool Run(int source, const FileStatus& status, const std::string& target, bool replace) {
    std::string temporary = FolderOf(target) + "/.~hgcopy-XXXXXX";
    const int out = mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
      SetLastErrorForPath(errno, target);
      return false;
    }
    // A file that takes the place of another is on disk before the rename, so a crash cannot
    // leave an empty or torn file where the old one was.
    const bool replacing = replace && access(target.c_str(), F_OK) == 0;
    bool done = CopyContent(source, out, status.size) && CopyMetadata(out, status) &&
                (!replacing || Flush(out));
    if (close(out) != 0 && done) {
      SetLastErrorFromErrno(errno);
      done = false;
    }
    if (done) {
      done = replace ? rename(temporary.c_str(), target.c_str()) == 0 : RenameNoReplace(temporary, target);
      if (!done) SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno));
    }
    if (!done) unlink(temporary.c_str());
    return done;
  }

 private:
  bool Cancelled() const { return cancel_ && cancel_->load(); }

  // False (and the copy aborted) when the routine asks to stop.
  bool Report(ULONGLONG total, ULONGLONG transferred) {
    if (!progress_) return true;
    const DWORD answer = (*progress_)(total, transferred);
    if (answer == PROGRESS_QUIET) progress_ = nullptr;
    return answer != PROGRESS_CANCEL && answer != PROGRESS_STOP;
  }

  bool Aborted() {
    SetLastError(ERROR_REQUEST_ABORTED);
    return false;
  }

  bool CopyContent(int in, int out, ULONGLONG total) {
    if (Cancelled() || !Report(total, 0)) return Aborted();
    std::vector<char> buffer(kCopyPiece);
    ULONGLONG transferred = 0;
    for (;;) {
      const ssize_t got = read(in, buffer.data(), buffer.size());
      if (got < 0) {
        if (errno == EINTR) continue;
        SetLastError(ERROR_READ_FAULT);
        return false;
      }
      if (got == 0) return true;
      for (ssize_t written = 0; written < got;) {
        const ssize_t put = write(out, buffer.data() + written, static_cast<size_t>(got - written));
        if (put < 0) {
          if (errno == EINTR) continue;
          SetLastErrorFromErrno(errno);
          return false;
        }
        written += put;
      }
      transferred += static_cast<ULONGLONG>(got);
      if (Cancelled() || !Report(total, transferred)) return Aborted();
    }
  }

  static bool Flush(int out) {
    if (fsync(out) == 0) return true;
    SetLastErrorFromErrno(errno);
    return false;
  }

  static bool CopyMetadata(int out, const FileStatus& status) {
    const timespec times[2] = {status.access, status.write};
    if (fchmod(out, status.mode & 0777) != 0 || futimens(out, times) != 0) {
      SetLastErrorFromErrno(errno);
      return false;
    }
    return true;
  }

  const CopyProgressRoutine* progress_;
  const std::atomic<bool>* cancel_;
};

bool CopyPosix(const std::string& source, const std::string& target, bool replace, DWORD existsError,
               const CopyProgressRoutine* progress, const std::atomic<bool>* cancel) {
  FileStatus status;
  if (!QueryFileStatus(source, status)) return false;
  if (!status.IsRegularFile()) return Fail(ERROR_ACCESS_DENIED);
  if (!CheckTarget(target, replace, existsError, status)) return false;
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) {
    SetLastErrorForPath(errno, source);
    return false;
  }
  fcntl(in, F_SETFL, fcntl(in, F_GETFL) & ~O_NONBLOCK);
  const bool done = CopyJob(progress, cancel).Run(in, status, target, replace);
  close(in);
  return done;
}

}  // namespace

BOOL DeleteFile(std::string_view path) {
  std::string posixPath;
  FileStatus status;
  if (!MapFilePath(path, posixPath) || !QueryFileStatus(posixPath, status)) return FALSE;
  if (status.IsFolder() && !status.isLink) return Fail(ERROR_ACCESS_DENIED);
  if (!status.isLink && IsReadOnly(status)) return Fail(ERROR_ACCESS_DENIED);
  if (unlink(posixPath.c_str()) != 0) {
    SetLastErrorForPath(errno, posixPath);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileEx(std::string_view existing, std::string_view target, DWORD flags) {
  std::string from;
  std::string to;
  FileStatus status;
  if (!MapFilePath(existing, from) || !MapFilePath(target, to) || !QueryFileStatus(from, status)) return FALSE;
  const bool replace = flags & MOVEFILE_REPLACE_EXISTING;
  FileStatus present;
  // A new spelling of the same object (another case of its name) is a plain rename.
  const bool sameObject = QueryFileStatus(to, present) && present.device == status.device &&
                          present.inode == status.inode;
  if (!sameObject && !CheckTarget(to, replace, ERROR_ALREADY_EXISTS, status)) return FALSE;
  const bool renamed = (replace || sameObject) ? rename(from.c_str(), to.c_str()) == 0 : RenameNoReplace(from, to);
  if (renamed) return TRUE;
  if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  if (errno != EXDEV) {
    SetLastErrorForPath(errno, errno == ENOENT ? to : from);
    return FALSE;
  }
  if (!(flags & MOVEFILE_COPY_ALLOWED) || status.IsFolder()) return Fail(ERROR_NOT_SAME_DEVICE);
  if (!CopyPosix(from, to, replace, ERROR_ALREADY_EXISTS, nullptr, nullptr)) return FALSE;
  if (unlink(from.c_str()) != 0) {
    // The copy stands; the source could not go, so the move as a whole failed.
    SetLastErrorForPath(errno, from);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFile(std::string_view existing, std::string_view target) {
  return MoveFileEx(existing, target, MOVEFILE_COPY_ALLOWED);
}

BOOL CopyFile(std::string_view existing, std::string_view target, BOOL failIfExists) {
  return CopyFileEx(existing, target, nullptr, nullptr, failIfExists ? DWORD{COPY_FILE_FAIL_IF_EXISTS} : DWORD{0});
}

BOOL CopyFileEx(std::string_view existing, std::string_view target, const CopyProgressRoutine& progress,
                const std::atomic<bool>* cancel, DWORD copyFlags) {
  std::string from;
  std::string to;
  if (!MapFilePath(existing, from) || !MapFilePath(target, to)) return FALSE;
  const bool replace = !(copyFlags & COPY_FILE_FAIL_IF_EXISTS);
  return CopyPosix(from, to, replace, ERROR_FILE_EXISTS, &progress, cancel) ? TRUE : FALSE;
}

BOOL CreateDirectory(std::string_view path) {
  std::string posixPath;
  if (!MapFilePath(path, posixPath)) return FALSE;
  if (mkdir(posixPath.c_str(), 0777) == 0) return TRUE;
  if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  if (errno == ENOENT) return Fail(ERROR_PATH_NOT_FOUND);
  SetLastErrorFromErrno(errno);
  return FALSE;
}

BOOL RemoveDirectory(std::string_view path) {
  std::string posixPath;
  FileStatus status;
  if (!MapFilePath(path, posixPath) || !QueryFileStatus(posixPath, status)) return FALSE;
  if (!status.IsFolder() || status.isLink) return Fail(ERROR_DIRECTORY);
  if (rmdir(posixPath.c_str()) == 0) return TRUE;
  if (errno == ENOTEMPTY || errno == EEXIST) return Fail(ERROR_DIR_NOT_EMPTY);
  SetLastErrorForPath(errno, posixPath);
  return FALSE;
}

}  // namespace platform
