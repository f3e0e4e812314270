#pragma once
// Listings built one entry at a time (catalogs updated from copied files).
#include "records/archive_entry.h"
#include "records/archive_listing.h"

namespace harrowg9 {

// Replaces the entry whose name equals the new one's (case ignored) at its index, or appends
// the entry. Appending first turns a count, folder count or total of -1 (not counted) into 0,
// then counts the entry; the caller adds its sizes to the totals. The entry's index, or -1 when
// the block cannot grow.
int AddOrReplaceListingEntry(ArchiveListing& listing, const ArchiveEntry& entry);

}  // namespace harrowg9
