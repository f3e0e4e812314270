/*
 * Walks the raw entry records of a listing in order and collects the names of the files stored
 * below a folder.
 */
#include "harrowg9/views/catalog_folders.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "records/archive_entry.h"

namespace harrowg9 {

std::vector<std::string> FilesInFolders(const ArchiveListing& listing, std::size_t limit) {
  std::vector<std::string> names;
  if (listing.entryBlock == nullptr || listing.entryCount <= 0) return names;
  // The smaller of the recorded count and the whole records in the block, so a short block is not
  // read past its end.
  const std::size_t count = std::min<std::size_t>(listing.entryCount, listing.entryBlock->size() / kArchiveEntrySize);
  for (std::size_t i = 0; i < count && names.size() < limit; ++i) {
    const ArchiveEntry entry = ParseArchiveEntry(
        std::span<const std::uint8_t, kArchiveEntrySize>(listing.entryBlock->data() + i * kArchiveEntrySize, kArchiveEntrySize));
    // Both 0 and 0xFFFF count as having no folder part.
    if (entry.folderPartLength == 0 || entry.folderPartLength == 0xFFFF) continue;
    // A name that fills its field has no terminator, so the length is bounded.
    std::string name(entry.name.data(), strnlen(entry.name.data(), entry.name.size()));
    const bool folder = (entry.attributes & kEntryFolderAttribute) != 0 || (!name.empty() && name.back() == '\\');
    if (!folder) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace harrowg9
