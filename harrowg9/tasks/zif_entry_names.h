#pragma once
// Entry names as catalogs store them: with the real characters, as archive members name them
// (platform::ToArchiveName: a '\' within a name keeps its stand-in, as '\' separates the
// names of an entry's path). In memory an entry's name is in the Windows form like every other
// path, so catalogs are written through the one and read through the other. Catalogs written
// before held the Windows form itself: it reads as it is, since it holds no character the
// conversion back would change. A name that begins with a drive ("C:\x.bkf") keeps its ':'.
#include <cstddef>
#include <memory>

#include "records/archive_listing.h"
#include "records/compact_entry_list.h"

namespace harrowg9 {

// The first `count` stored records of the block, their names as a catalog holds them (either
// form) back in the Windows form.
void TakeEntryNamesFromCatalog(ListingBlock& entries, std::size_t count);

// The first `count` stored records of the block with their names in the catalog's form; null
// when every name already is, or when there is no memory for the copy: the block is then
// written as it is, which reads back the same.
std::unique_ptr<ListingBlock> EntryBlockForCatalog(const ListingBlock& entries, std::size_t count);

// The entries with their names in the catalog's form; null as for EntryBlockForCatalog.
std::unique_ptr<CompactEntryList> CompactEntriesForCatalog(const CompactEntryList& entries);

}  // namespace harrowg9
