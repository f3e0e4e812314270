#pragma once
// One listed entry put back where it was backed up from: the file list's restore command and the
// rows of the previous-version search share the record and the operation.
#include <cstdint>
#include <memory>
#include <string>

#include "harrowg9/tasks/catalog_item.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// An entry of one session: the session's node record (shared, so a run that replaces the node
// meanwhile frees nothing the record points at), its task and catalog, and the entry's index in
// the node's listing.
struct FileListItemText {
  std::shared_ptr<CCatalogItem> record;
  std::string taskName;
  std::string catalogPath;
  std::uint32_t entryIndex = 0;
};

// Where the entry came from. A listing whose names carry their drive gives the stored name with
// that undone ("__" back to "\\", a second "_" back to ":"); otherwise the catalog's file list
// names it. Empty when nothing names it; `noFileList` is set when the catalog has no file list.
std::string OriginalPathOfEntry(const FileListItemText& item, bool& noFileList);

// Whether a recorded path may be written to: an absolute path of this machine's form on a drive
// or share that exists, with no ".." part and within the longest path the system takes.
bool IsRestorablePath(const std::string& path);

// Extracts the entry to a temporary file and moves it over its original path, which it replaces
// whole or not at all; the outcome is shown in a message box owned by `owner`. A failed move
// leaves the temporary file where the extraction put it.
void RestoreEntryToOriginalPlace(const FileListItemText& item, platform::HWND owner);

}  // namespace harrowg9
