#pragma once
// One memory block packed into another through the ZIP engine (a single member "ZIPINFO" of an
// archive held in memory), and back: how catalogs store their entry blocks.
#include <cstdint>
#include <memory>

#include "records/archive_listing.h"
#include "records/compact_entry_list.h"

namespace harrowg9 {

// Packs the first `sourceLength` bytes of `source` into a new block of at most sourceLength + 100
// bytes. 1 with the block and its length; 0 (nothing returned) when it does not fit or fails.
int PackMemoryBlock(const ListingBlock& source, std::uint32_t sourceLength, std::unique_ptr<ListingBlock>& packed,
                    std::uint32_t& packedLength);

// Packs the stored records of the entries (Count() x 2150 bytes) as PackMemoryBlock packs a
// block holding them, without ever holding them all.
int PackCompactEntries(const CompactEntryList& entries, std::unique_ptr<ListingBlock>& packed,
                       std::uint32_t& packedLength);

// Unpacks the first `sourceLength` bytes of `source` into `target`, which is made at least
// `targetCapacity` bytes long. 1 when the data fit; `unpackedLength`, when given, receives how
// many bytes it took. 0 when the data is damaged or larger than the capacity.
int UnpackMemoryBlock(const ListingBlock& source, std::uint32_t sourceLength, ListingBlock& target,
                      std::uint32_t targetCapacity, std::uint32_t* unpackedLength = nullptr);

}  // namespace harrowg9
