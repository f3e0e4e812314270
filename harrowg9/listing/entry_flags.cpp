#include "harrowg9/listing/entry_flags.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "harrowg9/archivers/shared/foreign_entry.h"

namespace harrowg9 {
namespace {

std::string_view Name(const ArchiveEntry& entry) {
  return std::string_view(entry.name.data(), strnlen(entry.name.data(), entry.name.size()));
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
  const bool not83 = dot == std::string_view::npos
                         ? name.size() > 11
                         : name.find('.', dot + 1) != std::string_view::npos || dot > 8 || name.size() - dot - 1 > 3;
  if (not83) entry.attributes |= kEntryNameNot83;
}

bool SetEntryFolderPart(ArchiveEntry& entry, FolderWord folderWord) {
  const std::size_t length = Name(entry).size();
  std::replace(entry.name.begin(), entry.name.begin() + static_cast<std::ptrdiff_t>(length), '/', '\\');
  FlagEntryFolderSeparator(entry);
  const std::string_view name = Name(entry);
  const bool folder = (entry.attributes & kEntryFolderAttribute) != 0 || (!name.empty() && name.back() == '\\');
  const std::size_t separator = name.rfind('\\');
  if (folder) {
    entry.folderPartLength = folderWord == FolderWord::kAllOnes || name.empty()
                                 ? kEntryFolderPartIsFolder
                                 : static_cast<std::uint16_t>(name.size() - 1);
  } else if (entry.folderPartLength != 0) {
    entry.folderPartLength = static_cast<std::uint16_t>(separator);
  }
  return folder;
}

}  // namespace harrowg9
