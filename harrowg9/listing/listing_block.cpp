/*
 * Keeps a listing's entries as back-to-back fixed-size records in one byte block, which is filled
 * here and then handed to the listing, its owner by raw pointer from then on.
 */
#include "harrowg9/listing/listing_block.h"

#include <new>

namespace harrowg9 {

std::unique_ptr<ListingBlock> StoreEntries(std::span<const ArchiveEntry> entries) {
  std::unique_ptr<ListingBlock> block;
  try {
    block = std::make_unique<ListingBlock>(entries.size() * kArchiveEntrySize);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) SerializeArchiveEntry(entries[i], StoredEntry(*block, i));
  return block;
}

// Without a block entryCount keeps its old value, so a caller that clears the listing sets the
// count itself.
void SetListingEntries(ArchiveListing& listing, std::unique_ptr<ListingBlock> block, std::int32_t count) {
  delete listing.entryBlock;
  listing.entryBlock = block.release();
  listing.compactEntries.reset();
  listing.entriesPresent = listing.entryBlock != nullptr ? 1 : 0;
  if (listing.entryBlock != nullptr) listing.entryCount = count;
}

// The caller keeps the index within the block; record 2 starts at byte 4300.
std::span<std::uint8_t, kArchiveEntrySize> StoredEntry(ListingBlock& block, std::size_t index) {
  return std::span<std::uint8_t, kArchiveEntrySize>(block.data() + index * kArchiveEntrySize, kArchiveEntrySize);
}

std::span<const std::uint8_t, kArchiveEntrySize> StoredEntry(const ListingBlock& block, std::size_t index) {
  return std::span<const std::uint8_t, kArchiveEntrySize>(block.data() + index * kArchiveEntrySize, kArchiveEntrySize);
}

}  // namespace harrowg9
