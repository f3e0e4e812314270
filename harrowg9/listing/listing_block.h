#pragma once
// The entry block of a listing: entries stored as the 2150-byte records the block holds.
#include <cstdint>
#include <memory>
#include <span>

#include "records/archive_entry.h"
#include "records/archive_listing.h"

namespace harrowg9 {

// How a listing holds its entries: as an entry block of stored records, which the views and
// restores index, or compactly when the listing is only written as a catalog.
enum class ListedEntryForm { kEntryBlock, kCompact };

// A block of the entries' stored records; null when it cannot be allocated.
std::unique_ptr<ListingBlock> StoreEntries(std::span<const ArchiveEntry> entries);

// The listing takes the block (its old one freed, and compact entries let go) with `count`
// entries; no block leaves the listing without entries.
void SetListingEntries(ArchiveListing& listing, std::unique_ptr<ListingBlock> block, std::int32_t count);

// The stored record at `index` of a block.
std::span<std::uint8_t, kArchiveEntrySize> StoredEntry(ListingBlock& block, std::size_t index);
std::span<const std::uint8_t, kArchiveEntrySize> StoredEntry(const ListingBlock& block, std::size_t index);

}  // namespace harrowg9
