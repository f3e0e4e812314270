#include "platform/base/file_operations.h"

#include "platform/base/atomic_file.h"
#include "platform/base/file_attributes.h"
#include "platform/base/file_status.h"
#include "platform/base/last_error.h"
#include "platform/base/path_trust.h"
#include "platform/base/regular_file_open.h"
#include "platform/base/rename_no_replace.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t kCopyPiece = 1 << 20;

bool IsReadOnly(const FileStatus& status) { return !(status.mode & S_IWUSR); }

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The target of a copy or move is refused when Windows would refuse it. `exists` (when given)
// tells whether something stands at the target.
bool CheckTarget(const std::string& target, bool replace, DWORD existsError, const FileStatus& source,
                 bool* exists = nullptr) {
  FileStatus existing;
  if (exists) *exists = false;
  // A missing folder on the way need not be told from a missing file here: making the new file
  // beside the target tells it.
  if (!QueryFileStatusAt(AT_FDCWD, target, existing)) return GetLastError() == ERROR_FILE_NOT_FOUND;
  if (exists) *exists = true;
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
  // `permissions`: the source's permission bits that the copy takes.
  CopyJob(const CopyProgressRoutine* progress, const std::atomic<bool>* cancel, mode_t permissions)
      : progress_(progress && *progress ? progress : nullptr), cancel_(cancel), permissions_(permissions) {}

  // Copies an open source into a writer opened before: its bytes, permissions and times.
  bool Fill(int source, const FileStatus& status, AtomicFile& out) {
    return CopyContent(source, out, status.size) && CopyMetadata(out.fd(), status, permissions_);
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

  bool CopyContent(int in, AtomicFile& out, ULONGLONG total) {
    if (Cancelled() || !Report(total, 0)) return Aborted();
    ULONGLONG transferred = 0;
    for (;;) {
      std::size_t copied = 0;
      if (!out.AppendFrom(in, kCopyPiece, &copied)) return false;
      if (copied == 0) return true;
      transferred += copied;
      if (Cancelled() || !Report(total, transferred)) return Aborted();
    }
  }

  static bool CopyMetadata(int out, const FileStatus& status, mode_t permissions) {
    const timespec times[2] = {status.access, status.write};
    if (fchmod(out, status.mode & permissions) != 0 || futimens(out, times) != 0) {
      SetLastErrorFromErrno(errno);
      return false;
    }
    return true;
  }

  const CopyProgressRoutine* progress_;
  const std::atomic<bool>* cancel_;
  mode_t permissions_;
};

// The status of a file opened before, for a copy of it.
FileStatus StatusOfOpened(const struct stat& opened) {
  FileStatus status;
  status.mode = opened.st_mode;
  status.size = static_cast<ULONGLONG>(opened.st_size);
  status.access = opened.st_atim;
  status.write = opened.st_mtim;
  status.change = opened.st_ctim;
  // In QueryFileStatus's form, so that a target looked up by path compares with it.
  status.device = (static_cast<std::uint64_t>(major(opened.st_dev)) << 32) | minor(opened.st_dev);
  status.inode = opened.st_ino;
  return status;
}

// What stands at the target is judged by CheckTarget's rules; a file the copy may replace makes
// the copy one that replaces it.
bool JudgeTarget(const std::string& target, bool replace, DWORD existsError, const FileStatus& source,
                 AtomicFile& copy) {
  bool exists = false;
  return CheckTarget(target, replace, existsError, source, &exists) && (!exists || copy.ReplacesFoundTarget());
}

// The copy in its temporary file, not yet in place; null (with the last error) when it could not
// be made. Where the file system has unnamed files the copy is written as to a new name, and what
// stands at the target is judged at the commit, only when something stands there by then: a look
// into the target's folder for every copy would queue for the folder's lock while other copies
// go in. A named temporary is in the folder already, so its target is judged before the bytes go.
std::unique_ptr<PreparedCopy> PrepareCopyOf(const std::string& source, const std::string& target, bool replace,
                                            DWORD existsError, const CopyProgressRoutine* progress,
                                            const std::atomic<bool>* cancel, bool ownerOnly, bool writeThrough = false,
                                            const ListedSource* listed = nullptr) {
  // Opened once: what is copied is the file whose status was read, folders and devices refused.
  struct stat opened{};
  const int in = listed != nullptr ? OpenListedRegularFile(source, listed->device, listed->inode, O_RDONLY, &opened)
                                   : OpenRegularFile(source, O_RDONLY, 0, &opened);
  if (in < 0) return nullptr;
  const FileStatus status = StatusOfOpened(opened);
  AtomicFile::Options options;
  options.temporaryPrefix = ".~hgcopy-";
  // A copy is flushed before the rename only where it replaces a file (ReplacesFoundTarget), so
  // a crash cannot leave an empty or torn file where the old one was; a new file costs no flush,
  // unless the caller deletes the source next (a move across devices written through).
  options.durable = writeThrough;
  options.targetMissing = true;
  options.unnamedUntilCommit = true;
  // Nobody else may open it while it fills; it takes the source's permissions once it is full.
  options.ownerOnly = true;
  auto copy = std::make_unique<AtomicFile>(target, options);
  bool made = copy->Open();
  const bool judgedNow = made && !copy->IsUnnamed();
  if (judgedNow) made = JudgeTarget(target, replace, existsError, status, *copy);
  made = made && CopyJob(progress, cancel, ownerOnly ? 0700 : 0777).Fill(in, status, *copy);
  close(in);
  if (!made) return nullptr;
  return std::make_unique<PreparedCopy>(std::move(copy), replace, existsError, status.device, status.inode,
                                        judgedNow);
}

bool CopyPosix(const std::string& source, const std::string& target, bool replace, DWORD existsError,
               const CopyProgressRoutine* progress, const std::atomic<bool>* cancel, bool ownerOnly,
               bool writeThrough = false, const ListedSource* listed = nullptr) {
  const std::unique_ptr<PreparedCopy> copy =
      PrepareCopyOf(source, target, replace, existsError, progress, cancel, ownerOnly, writeThrough, listed);
  return copy && copy->Commit();
}

BOOL MakeFolder(std::string_view path, mode_t mode) {
  std::string posixPath;
  if (!MapFilePath(path, posixPath)) return FALSE;
  if (mkdir(posixPath.c_str(), mode) == 0) return TRUE;
  if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  if (errno == ENOENT) return Fail(ERROR_PATH_NOT_FOUND);
  SetLastErrorFromErrno(errno);
  return FALSE;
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
  if (renamed) {
    if ((flags & MOVEFILE_WRITE_THROUGH) && !SyncFolderOf(to)) {
      SetLastErrorForPath(errno, to);
      return FALSE;
    }
    return TRUE;
  }
  if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  if (errno != EXDEV) {
    SetLastErrorForPath(errno, errno == ENOENT ? to : from);
    return FALSE;
  }
  if (!(flags & MOVEFILE_COPY_ALLOWED) || status.IsFolder()) return Fail(ERROR_NOT_SAME_DEVICE);
  if (!CopyPosix(from, to, replace, ERROR_ALREADY_EXISTS, nullptr, nullptr, false, flags & MOVEFILE_WRITE_THROUGH)) {
    return FALSE;
  }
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
                const std::atomic<bool>* cancel, DWORD copyFlags, const ListedSource* listed) {
  std::string from;
  std::string to;
  if (!MapFilePath(existing, from) || !MapFilePath(target, to)) return FALSE;
  const bool replace = !(copyFlags & COPY_FILE_FAIL_IF_EXISTS);
  const bool ownerOnly = copyFlags & COPY_FILE_OWNER_ONLY;
  return CopyPosix(from, to, replace, ERROR_FILE_EXISTS, &progress, cancel, ownerOnly, false, listed) ? TRUE : FALSE;
}

PreparedCopy::PreparedCopy(std::unique_ptr<AtomicFile> file, bool replace, DWORD existsError,
                           std::uint64_t sourceDevice, std::uint64_t sourceInode, bool targetChecked)
    : file_(std::move(file)),
      replace_(replace),
      existsError_(existsError),
      sourceDevice_(sourceDevice),
      sourceInode_(sourceInode),
      targetChecked_(targetChecked) {}

PreparedCopy::~PreparedCopy() = default;

BOOL PreparedCopy::Commit(WIN32_FILE_ATTRIBUTE_DATA* committed) {
  if (!file_) return Fail(ERROR_INVALID_HANDLE);
  // Read before the commit closes the file: the same file under its new name.
  FileStatus status;
  const bool known = committed != nullptr && QueryFileStatus(file_->fd(), status);
  const std::string target = file_->targetPath();
  BOOL done = FALSE;
  if (targetChecked_) {
    done = replace_ ? file_->Commit() : file_->CommitNoReplace();
  } else {
    done = file_->CommitIfNew();
    if (!done && GetLastError() == ERROR_FILE_EXISTS) done = CommitOverFoundTarget();
  }
  file_.reset();
  if (!done) return FALSE;
  if (known) {
    FillAttributeData(target, status, committed);
  } else if (committed != nullptr) {
    committed->dwFileAttributes = INVALID_FILE_ATTRIBUTES;
  }
  return TRUE;
}

BOOL PreparedCopy::CommitOverFoundTarget() {
  FileStatus source;
  source.mode = S_IFREG;
  source.device = sourceDevice_;
  source.inode = sourceInode_;
  return JudgeTarget(file_->targetPath(), replace_, existsError_, source, *file_) && file_->Commit();
}

std::unique_ptr<PreparedCopy> PrepareCopy(std::string_view existing, std::string_view target,
                                          const CopyProgressRoutine& progress, const std::atomic<bool>* cancel,
                                          DWORD copyFlags, const ListedSource* listed) {
  std::string from;
  std::string to;
  if (!MapFilePath(existing, from) || !MapFilePath(target, to)) return nullptr;
  return PrepareCopyOf(from, to, !(copyFlags & COPY_FILE_FAIL_IF_EXISTS), ERROR_FILE_EXISTS, &progress, cancel,
                       copyFlags & COPY_FILE_OWNER_ONLY, false, listed);
}

BOOL CreateDirectory(std::string_view path) { return MakeFolder(path, 0777); }

BOOL CreatePrivateDirectory(std::string_view path) { return MakeFolder(path, 0700); }

BOOL EnsurePrivateDirectory(std::string_view path) {
  if (!CreatePrivateDirectory(path) && GetLastError() != ERROR_ALREADY_EXISTS) return FALSE;
  std::string posixPath;
  std::string why;
  if (!MapFilePath(path, posixPath)) return FALSE;
  // "link/" would name the folder the link points to.
  while (posixPath.size() > 1 && posixPath.back() == '/') posixPath.pop_back();
  if (!IsPrivateFolder(posixPath, geteuid(), why)) return Fail(ERROR_ACCESS_DENIED);
  // Ours alone: nobody else need look in either.
  if (chmod(posixPath.c_str(), 0700) != 0) return Fail(ERROR_ACCESS_DENIED);
  return TRUE;
}

BOOL CopyFolderPermissionsOwnerOnly(std::string_view existing, std::string_view target) {
  std::string from;
  std::string to;
  FileStatus source;
  if (!MapFilePath(existing, from) || !MapFilePath(target, to) || !QueryFileStatus(from, source)) return FALSE;
  if (!source.IsFolder()) return Fail(ERROR_DIRECTORY);
  mode_t mode = S_IRWXU;
  for (const auto& [read, pass] : {std::pair{S_IRGRP, S_IXGRP}, std::pair{S_IROTH, S_IXOTH}}) {
    if ((source.mode & read) == 0) mode |= source.mode & pass;
  }
  while (to.size() > 1 && to.back() == '/') to.pop_back();
  const int fd = open(to.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENOTDIR) return Fail(ERROR_ACCESS_DENIED);
    SetLastErrorForPath(errno, to);
    return FALSE;
  }
  const bool set = fchmod(fd, mode) == 0;
  close(fd);
  return set ? TRUE : Fail(ERROR_ACCESS_DENIED);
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
