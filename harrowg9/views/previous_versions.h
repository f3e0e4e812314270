#pragma once
// The search behind "Find Previous Version": every session of every task whose catalog records a
// file under the path the user typed, as rows of the session's entries. Logic only; the dialog
// in views/gui shows the rows and runs their commands.
#include <string>
#include <vector>

#include "harrowg9/views/restore_to_original.h"

namespace harrowg9 {

class CharrowgleamTreeView;

struct PreviousVersionRow {
  FileListItemText item;  // the row owns its record; the session's node record is shared
  std::string name;       // last component of the stored name
  std::string dateText;   // the entry's date stamp as the locale's date and time
  std::string location;   // the archive path the session's listing keeps
};

// Tasks in tree order; each task needs its job file's source list and session names. A session's
// catalog must hold a file list whose recorded paths include `path` exactly (letter case too);
// its node's entries (read when the node has none yet) whose names match the stored name in any
// case become rows. Sessions whose catalog or file list cannot be read are skipped.
std::vector<PreviousVersionRow> FindPreviousVersions(const CharrowgleamTreeView& tree, const std::string& path);

// "Matching files: n".
std::string MatchingFilesText(std::size_t count);

}  // namespace harrowg9
