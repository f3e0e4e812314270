#pragma once
// Path-based file operations with Windows rules: delete, move, copy (with progress and cancel),
// create and remove folders. Failures set the thread's last error to the Windows code.
#include "platform/base/file_attributes.h"
#include "platform/base/win_types.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace platform {

class AtomicFile;

enum : DWORD {
  MOVEFILE_REPLACE_EXISTING = 0x1,
  MOVEFILE_COPY_ALLOWED = 0x2,
  MOVEFILE_WRITE_THROUGH = 0x8,

  COPY_FILE_FAIL_IF_EXISTS = 0x1,
  // Ours: the copy keeps only the owner's permissions of the source (0644 gives 0600, 0755
  // 0700), for copies of the user's files that others must not read.
  COPY_FILE_OWNER_ONLY = 0x10000000,

  PROGRESS_CONTINUE = 0,
  PROGRESS_CANCEL = 1,
  PROGRESS_STOP = 2,
  PROGRESS_QUIET = 3,  // continue without further calls
};

// Called once before the first byte and after every piece copied.
using CopyProgressRoutine = std::function<DWORD(ULONGLONG totalSize, ULONGLONG transferred)>;

// A read-only file or a folder is refused (5), as on Windows.
BOOL DeleteFile(std::string_view path);

// Moves a file or folder. An existing target fails with 183 unless MOVEFILE_REPLACE_EXISTING
// (a folder or a read-only file is never replaced: 5). Between devices files move by copy and
// delete when MOVEFILE_COPY_ALLOWED is given, else, and for folders always, 17.
// MOVEFILE_WRITE_THROUGH returns once the new name is on the disk (the target's folder synced; a
// copy between devices always is): a caller that deletes the source's originals after the move
// loses nothing to a power cut.
BOOL MoveFileEx(std::string_view existing, std::string_view target, DWORD flags);
// MoveFileEx with MOVEFILE_COPY_ALLOWED.
BOOL MoveFile(std::string_view existing, std::string_view target);

// Copies content, owner permissions and last-write time into a temporary file beside the target
// and renames it into place, so a failed or cancelled copy leaves no partial target and an
// existing target intact. `failIfExists` fails with 80 on an existing target; a read-only
// target is refused (5).
BOOL CopyFile(std::string_view existing, std::string_view target, BOOL failIfExists);

// Ours: the file a copy is made of, as a walk listed it (device as stat(2) gives it, and inode):
// another file at its path now is not read, and the copy fails with ERROR_FILE_INVALID
// (OpenListedRegularFile).
struct ListedSource {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// CopyFile with a progress routine and a cancel flag another thread may set; both optional.
// A cancelled or stopped copy fails with ERROR_REQUEST_ABORTED.
BOOL CopyFileEx(std::string_view existing, std::string_view target, const CopyProgressRoutine& progress,
                const std::atomic<bool>* cancel, DWORD copyFlags, const ListedSource* listed = nullptr);

// A copy made ahead of its turn, on any thread: content, permissions and times already stand in
// a temporary file beside the target; Commit renames it into place by CopyFileEx's rules. A copy
// destroyed uncommitted removes its temporary file, so nothing of it is left.
class PreparedCopy {
 public:
  // `targetChecked`: the target was looked at as the copy was made; otherwise the commit looks
  // at it, and only when something stands there by then.
  PreparedCopy(std::unique_ptr<AtomicFile> file, bool replace, DWORD existsError, std::uint64_t sourceDevice,
               std::uint64_t sourceInode, bool targetChecked);
  ~PreparedCopy();
  PreparedCopy(const PreparedCopy&) = delete;
  PreparedCopy& operator=(const PreparedCopy&) = delete;

  // FALSE with the last error set (80 when a file took the name meanwhile and the copy may not
  // replace it); the target then stays as it was. `committed`, when given, receives what
  // GetFileAttributesEx would now tell of the target, read of the file itself (attributes
  // INVALID_FILE_ATTRIBUTES when it could not be read).
  BOOL Commit(WIN32_FILE_ATTRIBUTE_DATA* committed = nullptr);

 private:
  // The rules of a copy over an existing file (not itself, no folder, nothing read-only), then
  // the commit over it.
  BOOL CommitOverFoundTarget();

  std::unique_ptr<AtomicFile> file_;
  bool replace_;
  DWORD existsError_;
  std::uint64_t sourceDevice_;
  std::uint64_t sourceInode_;
  bool targetChecked_;
};

// CopyFileEx up to the rename. Null with the thread's last error set when it cannot be made.
std::unique_ptr<PreparedCopy> PrepareCopy(std::string_view existing, std::string_view target,
                                          const CopyProgressRoutine& progress, const std::atomic<bool>* cancel,
                                          DWORD copyFlags, const ListedSource* listed = nullptr);

// 183 when the folder exists, 3 when its parent is missing.
BOOL CreateDirectory(std::string_view path);
// The same for a folder only its owner may enter (0700, whatever the umask): for what holds a
// code or password, or the user's backups.
BOOL CreatePrivateDirectory(std::string_view path);
// Makes the folder as CreatePrivateDirectory when missing (its parent must exist); TRUE once it
// is a real folder of the caller's that nobody else may write (it is then made 0700), else FALSE
// with ERROR_ACCESS_DENIED (a link or a folder someone else made first is never used).
BOOL EnsurePrivateDirectory(std::string_view path);
// 145 when the folder is not empty, 267 when the path is a file.
BOOL RemoveDirectory(std::string_view path);

// Ours: gives the folder `target`, a copy of the folder `existing` for its owner alone, every
// right of its owner and, of the others' rights, only the passage through it that they have
// without listing it (0711 stays 0711; 0755 and 0555 give 0700): nobody else may list or change
// it, and the folders below it stay as reachable as their sources. A link at `target` is not
// followed (5).
BOOL CopyFolderPermissionsOwnerOnly(std::string_view existing, std::string_view target);

}  // namespace platform
