/*
 * Derives an entry's marks from its name and attributes: an 8.3 flag in `attributes` and the
 * folder part in `folderPartLength`. That second field has two uses: FlagEntryFolderSeparator
 * stores a bare 1 or 0, the folder-part functions a position or folder word, so the last call
 * decides what it holds. Both folder-part functions end in SetFolderWord; one searches the name
 * for its last separator, the other takes it from the field.
 */
#include "harrowg9/listing/entry_flags.h"

#include <cstring>
#include <string_view>

#include "archivers/shared/foreign_entry.h"

namespace harrowg9 {
namespace {

std::string_view Name(const ArchiveEntry& entry) {
  // strnlen stops at the array's end, so a name that fills it without a terminator is read whole.
  return std::string_view(entry.name.data(), strnlen(entry.name.data(), entry.name.size()));
}

// `lastSeparator`: the position of the name's last '\\', 0 without one.
bool SetFolderWord(ArchiveEntry& entry, FolderWord folderWord, std::size_t length, std::size_t lastSeparator) {
  const bool folder =
      (entry.attributes & kEntryFolderAttribute) != 0 || (length > 0 && entry.name[length - 1] == '\\');
  if (folder) {
    // "docs\" has length 5 and gives 4 with kLastCharacter. A nameless folder takes the marker,
    // since 0 - 1 would wrap.
    entry.folderPartLength = folderWord == FolderWord::kAllOnes || length == 0
                                 ? kEntryFolderPartIsFolder
                                 : static_cast<std::uint16_t>(length - 1);
  } else {
    entry.folderPartLength = static_cast<std::uint16_t>(lastSeparator);
  }
  return folder;
}

}  // namespace

void FlagEntryFolderSeparator(ArchiveEntry& entry) {
  entry.folderPartLength = Name(entry).find('\\') != std::string_view::npos ? 1 : 0;
}

void FlagEntryNot83(ArchiveEntry& entry) {
  std::string_view name = Name(entry);
  if (const std::size_t separator = name.rfind('\\'); separator != std::string_view::npos)
    name.remove_prefix(separator + 1);
  const std::size_t dot = name.find('.');
  // "setup.json" is marked for its extension (10 - 5 - 1 = 4 characters); "README" is not.
  const bool not83 = dot == std::string_view::npos
                         ? name.size() > 11
                         : name.find('.', dot + 1) != std::string_view::npos || dot > 8 || name.size() - dot - 1 > 3;
  if (not83) entry.attributes |= kEntryNameNot83;
}

bool SetEntryFolderPart(ArchiveEntry& entry, FolderWord folderWord) {
  // One pass over the name: listings call this for each of up to millions of entries.
  const std::size_t length = Name(entry).size();
  std::size_t lastSeparator = std::string_view::npos;
  for (std::size_t at = 0; at < length; ++at) {
    char& c = entry.name[at];
    if (c == '/') c = '\\';
    if (c == '\\') lastSeparator = at;
  }
  return SetFolderWord(entry, folderWord, length, lastSeparator == std::string_view::npos ? 0 : lastSeparator);
}

bool SetSeparatedEntryFolderPart(ArchiveEntry& entry, FolderWord folderWord) {
  return SetFolderWord(entry, folderWord, Name(entry).size(), entry.folderPartLength);
}

}  // namespace harrowg9
