/*
 * Finds an entry of a listing by name and overwrites its stored record, or grows the block by one
 * record at the end, working directly on the serialised bytes.
 */
#include "harrowg9/listing/listing_entries.h"

#include <cstring>
#include <new>
#include <string_view>

#include "common/text_compare.h"
#include "harrowg9/listing/listing_block.h"

namespace harrowg9 {
namespace {

// The length is bounded by the field, as a name that fills it has no NUL to stop at.
std::string_view NameOf(const ArchiveEntry& entry) {
  return std::string_view(entry.name.data(), strnlen(entry.name.data(), entry.name.size()));
}

}  // namespace

int AddOrReplaceListingEntry(ArchiveListing& listing, const ArchiveEntry& entry) {
  if (listing.entryBlock == nullptr) listing.entryBlock = new ListingBlock;
  ListingBlock& block = *listing.entryBlock;
  // A count of -1 gives 0, and a count above what the block holds is cut to its whole records, so
  // the search stays inside it.
  const std::size_t count = listing.entryCount > 0 ? std::min<std::size_t>(static_cast<std::size_t>(listing.entryCount),
                                                                           block.size() / kArchiveEntrySize)
                                                   : 0;
  for (std::size_t index = 0; index < count; ++index) {
    // The parsed temporary lives until the condition ends, which keeps the view into its name
    // valid.
    if (EqualsIgnoringCase(NameOf(ParseArchiveEntry(StoredEntry(block, index))), NameOf(entry))) {
      SerializeArchiveEntry(entry, StoredEntry(block, index));
      return static_cast<int>(index);
    }
  }
  try {
    block.resize((count + 1) * kArchiveEntrySize);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  SerializeArchiveEntry(entry, StoredEntry(block, count));
  for (std::int32_t* counter : {&listing.entryCount, &listing.folderCount})
    if (*counter < 0) *counter = 0;
  for (std::int64_t* total : {&listing.totalCompressedSize, &listing.totalUncompressedSize})
    if (*total < 0) *total = 0;
  listing.entryCount = static_cast<std::int32_t>(count + 1);
  listing.entriesPresent = 1;
  return static_cast<int>(count);
}

}  // namespace harrowg9
