#pragma once
// The one way stored files are replaced: the new content goes to a temporary file beside the
// target; Commit makes it durable (fsync), renames it over the target and syncs the folder.
// Until then the old file is untouched; a writer that is destroyed uncommitted removes its
// temporary file. Paths are POSIX paths.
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
  // Appends bytes; FALSE with the last error set (ERROR_DISK_FULL, ERROR_WRITE_FAULT, ...).
  BOOL Write(const void* data, std::size_t size);
  BOOL Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Writes at an offset without moving the append position (header patch-ups).
  BOOL WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  // Flushes, renames over the target and syncs the folder. FALSE with the last error set and
  // the temporary file removed when any step fails; the target is then the old file.
  BOOL Commit();
  // Removes the temporary file; the target stays as it was.
  void Discard();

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
