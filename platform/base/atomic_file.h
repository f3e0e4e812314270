#pragma once
// The one way stored files are replaced: the new content goes to a temporary file beside the
// target; Commit makes it durable (fsync), renames it over the target and syncs the folder.
// Until then the old file is untouched; a writer that is destroyed uncommitted removes its
// temporary file. A writer holds an flock on its temporary until it is done, so the next writer
// of the target can tell the temporaries of writers that died from live ones. A file that
// replaces nothing can be written in place instead (OpenNew). Paths are POSIX paths.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

namespace platform {

class AtomicFile {
 public:
  // The temporary file is named "<folder>/<temporaryPrefix>XXXXXX"; the default prefix is
  // "." + the target's file name + ".hgtmp-".
  explicit AtomicFile(std::string targetPath, std::string temporaryPrefix = {});
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file. FALSE with the last error set when it cannot.
  BOOL Open();
  // Creates the target itself, exclusively, with `mode` less the umask: for a new file, with
  // no temporary, no rename and no flush. Commit closes it; Discard removes it. FALSE with the
  // last error set (ERROR_ALREADY_EXISTS when the target exists, a link there too).
  BOOL OpenNew(std::uint32_t mode = 0666);
  // Appends bytes; FALSE with the last error set (ERROR_DISK_FULL, ERROR_WRITE_FAULT, ...).
  BOOL Write(const void* data, std::size_t size);
  BOOL Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Writes at an offset without moving the append position (header patch-ups).
  BOOL WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  // Flushes, renames over the target and syncs the folder. FALSE with the last error set and
  // the temporary file removed when any step fails; the target is then the old file.
  BOOL Commit();
  // Removes the temporary file (or the new file of OpenNew); the target stays as it was.
  void Discard();
  // Commit renames to this path instead (on the same file system).
  void Retarget(std::string targetPath) { target_ = std::move(targetPath); }
  // Removes the temporaries of this target that writers which died left behind: files beside
  // it named like its temporaries that no live writer holds. Runs under an flock on the folder,
  // which Open holds too until its temporary is held.
  void RemoveStaleTemporaries() const;

  int fd() const { return fd_; }
  std::uint64_t size() const { return position_; }
  const std::string& targetPath() const { return target_; }
  const std::string& temporaryPath() const { return temporary_; }

 private:
  BOOL Fail(int error);

  std::string target_;
  std::string prefix_;
  std::string temporary_;
  int fd_ = -1;
  bool inPlace_ = false;
  std::uint64_t position_ = 0;
  std::uint64_t written_ = 0;
};

// Writes `bytes` as the whole new content of `targetPath`. FALSE with the last error set when
// it could not; the old file is then kept.
BOOL WriteFileAtomically(const std::string& targetPath, std::string_view bytes);

// Test hook, honoured only under a state root: every AtomicFile opened while it is set fails
// the write that would pass `failAfterBytes` bytes of its file, with errno `error` (ENOSPC,
// EIO, ...). ClearWriteFailureForTests ends it.
void SetWriteFailureForTests(std::uint64_t failAfterBytes, int error);
void ClearWriteFailureForTests();

}  // namespace platform
