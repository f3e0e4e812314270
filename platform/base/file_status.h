#pragma once
// What the file functions need to know of one file-system object, read in one call, with the
// Windows error set when it cannot be read.
#include "platform/base/win_types.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace platform {

struct FileStatus {
  std::uint32_t mode = 0;  // st_mode of the object (of the link's target when followed)
  ULONGLONG size = 0;
  timespec creation{};  // birth time where the file system keeps one, else the change time
  timespec access{};
  timespec write{};
  timespec change{};  // ctime: moves on every write, rename and attribute change
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool isLink = false;  // the path itself is a symbolic link

  bool IsFolder() const;
  bool IsRegularFile() const;
};

// Follows symbolic links; a dangling link answers with the link itself. Sets the last error
// (2 missing, 3 missing folder, 5 denied) and returns false when the path cannot be read.
bool QueryFileStatus(const std::string& posixPath, FileStatus& status);

bool QueryFileStatus(int fd, FileStatus& status);

// The same for a name in a folder opened before: walks of whole trees spare the resolution of
// the folder's path for each entry.
bool QueryFileStatusAt(int folderFd, const std::string& name, FileStatus& status);

// Maps a Windows-form path argument of a file function; an empty one is a missing path (3), as
// Windows answers it, and an unknown drive or share fails with the mapping's error.
bool MapFilePath(std::string_view path, std::string& posixPath);

// Sets the last error for a failed call on a path the way Windows tells a missing file (2)
// from a missing folder on the way to it (3).
DWORD SetLastErrorForPath(int errnoValue, const std::string& posixPath);

}  // namespace platform
