/*
 * Resets an entry record and fills in a member's name and folder part. BeginForeignEntry has to
 * come first, because it clears the name too.
 */
#include "harrowg9/archivers/shared/foreign_entry.h"

#include <algorithm>
#include <string>

namespace harrowg9 {

void BeginForeignEntry(ArchiveEntry& entry) {
  entry = ArchiveEntry{};
  entry.method = kEntryMethodForeign;
}

void SetForeignEntryName(ArchiveEntry& entry, std::string_view name, bool isFolder) {
  name = name.substr(0, name.find('\0'));  // the stored name ends at a zero byte
  // Cut before the separator is sought, so the folder part always lies within the stored name; one
  // byte stays free for the terminator.
  std::string text(name.substr(0, kArchiveEntryNameSize - 1));
  std::replace(text.begin(), text.end(), '/', '\\');
  SetEntryName(entry, text.c_str());
  const std::size_t lastSeparator = text.rfind('\\');
  // "docs\a.txt" gives 4.
  entry.folderPartLength = isFolder                              ? kEntryFolderPartIsFolder
                           : lastSeparator == std::string::npos ? 0
                                                                 : static_cast<std::uint16_t>(lastSeparator);
}

}  // namespace harrowg9
