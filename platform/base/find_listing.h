#pragma once
// The names of one folder as a search lists them, read from a folder already opened: shared by
// the searches (find.h) and the read-ahead that lists folders before a walk reaches them.
#include "platform/base/file_status.h"
#include "platform/base/find.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>

namespace platform {

struct FoundEntry {
  std::string name;  // as the file system holds it
  std::string windowsName;
  std::string shortName;
  bool subfolder = false;  // a folder by its listing's type, not a link; never "." or ".."
  // Looked at before the search reached it (find_read_ahead.h); otherwise when it does.
  bool lookedAhead = false;
  bool exists = false;
  FileStatus status;
  // For a file looked at ahead with FIND_FIRST_EX_READABLE_AHEAD: the errno asking for read
  // permission gave (0 readable), so the search need not ask again; kNotAsked otherwise.
  static constexpr int kNotAsked = -1;
  int readError = kNotAsked;
};

// What tells one folder from another, in FileStatus's form: a folder opened by its name is the one a
// listing saw only when the two agree.
struct FolderId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FolderId&) const = default;
};

inline FolderId FolderIdOf(const FileStatus& status) { return {status.device, status.inode}; }

// The entries of `listing` matching `namePattern` in the order Windows lists them: "." and ".."
// first when `withDots`, then by name without regard to case. 8.3 names at the standard level.
std::vector<FoundEntry> ListFoundEntries(DIR* listing, bool withDots, std::string_view namePattern,
                                         FINDEX_INFO_LEVELS level);

// Looks at every entry at once, from the folder open as `folderFd` (as a search's flags ask:
// "." and ".." unlooked, read permission asked ahead), so that the folder need not stay open;
// false when `stop` was set meanwhile.
bool LookAtFoundEntries(int folderFd, std::vector<FoundEntry>& entries, DWORD flags,
                        const std::atomic<bool>* stop = nullptr);

}  // namespace platform
