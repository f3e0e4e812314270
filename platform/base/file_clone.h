#pragma once
// A file's bytes copied to a new file as cheaply as the file system allows: a clone that shares
// the source's blocks where the file system offers one (nothing is read or written), else a
// plain copy. Paths in Windows form (through the drive table) or POSIX form.
#include <cstdint>
#include <string_view>

#include "platform/base/win_types.h"

namespace platform {

enum class CopyWay { Cloned, Copied };

// Creates or replaces `target` (its folder must exist) with the bytes of `source`; `way` says
// how. A new target is its owner's alone (0600): it stages a copy of the user's file. A link at
// the target is not followed. FALSE with the Windows error when either file cannot be opened or
// the copy fails; a half-written target is removed then.
BOOL CloneOrCopyFile(std::string_view source, std::string_view target, CopyWay* way);

// What tells that a file was written meanwhile: its size and its change time (set by every
// write, truncation and rename, and not settable by programs).
struct FileChangeStamp {
  std::uint64_t size = 0;
  std::int64_t changeSeconds = 0;
  std::int64_t changeNanoseconds = 0;
  bool operator==(const FileChangeStamp&) const = default;
};

// FALSE with the Windows error when the file cannot be looked at.
BOOL GetFileChangeStamp(std::string_view path, FileChangeStamp& stamp);

}  // namespace platform
