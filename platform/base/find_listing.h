#pragma once
// The names of one folder as a search lists them, read from a folder already opened: shared by
// the searches (find.h) and the read-ahead that lists folders before a walk reaches them.
#include "platform/base/file_status.h"
#include "platform/base/find.h"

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

// The entries of `listing` matching `namePattern` in the order Windows lists them: "." and ".."
// first when `withDots`, then by name without regard to case. 8.3 names at the standard level.
std::vector<FoundEntry> ListFoundEntries(DIR* listing, bool withDots, std::string_view namePattern,
                                         FINDEX_INFO_LEVELS level);

}  // namespace platform
