/*
 * Replaces the file name in an unzip item's target path with the context's text, keeping the
 * folder, and writes the result back into the item's own buffer.
 */
#include "harrowg9/taskimport/unzip_rename_callback.h"

#include <cstring>
#include <string>

#include "common/path_helpers.h"

namespace harrowg9 {

int UnzipRenameCallback(zipengine::UnzipItem* item, void* newName) {
  if (item == nullptr || newName == nullptr) return 0;
  std::string folder;
  SplitPath(&folder, nullptr, item->targetPath);
  const std::string renamed = JoinPath(folder, static_cast<const char*>(newName));
  // The strict comparison leaves room for the closing NUL, which size() + 1 copies along.
  if (renamed.size() < sizeof(item->targetPath)) std::memcpy(item->targetPath, renamed.c_str(), renamed.size() + 1);
  return 0;
}

}  // namespace harrowg9
