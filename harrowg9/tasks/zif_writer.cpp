// WriteZif: a listing as a version 3 catalog, put in place only once complete.
#include <array>
#include <future>
#include <memory>
#include <new>
#include <span>
#include <system_error>

#include "harrowg9/tasks/memory_block_packing.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/tasks/zif_entry_names.h"
#include "harrowg9/tasks/zif_file.h"
#include "platform/base/atomic_file.h"
#include "platform/base/path_map.h"
#include "platform/base/times.h"
#include "records/archive_entry.h"

namespace harrowg9 {
namespace {

// Bytes of a listing block that its size word names, never more than the block holds.
std::span<const std::uint8_t> Stored(const ListingBlock* block, std::uint32_t size) {
  if (block == nullptr) return {};
  return std::span<const std::uint8_t>(block->data(), std::min<std::size_t>(size, block->size()));
}

std::span<const std::uint8_t> TextWithNul(const std::string& text) {
  if (text.empty()) return {};
  return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.c_str()), text.size() + 1);
}

// Names are stored with their real characters; copies are made only of entries that change.
// Packed only when the list holds as many entries as the listing counts.
PackedZifEntries PackZifEntries(std::shared_ptr<const CompactEntryList> entries, std::int32_t entryCount) {
  PackedZifEntries result;
  result.entries = std::move(entries);
  result.entryCount = entryCount;
  try {
    const std::unique_ptr<CompactEntryList> named = CompactEntriesForCatalog(*result.entries);
    const CompactEntryList& stored = named ? *named : *result.entries;
    if (stored.Count() != static_cast<std::size_t>(entryCount) ||
        !PackCompactEntries(stored, result.block, result.length)) {
      result.block.reset();
    }
  } catch (const std::bad_alloc&) {
    result.block.reset();
  }
  return result;
}

// The entries packed ahead when they were packed from what the listing holds now, else packed here.
PackedZifEntries TakePackedEntries(const ArchiveListing& listing, std::future<PackedZifEntries>* packedAhead) {
  if (packedAhead != nullptr && packedAhead->valid()) {
    PackedZifEntries ahead = packedAhead->get();
    if (ahead.entries == listing.compactEntries && ahead.entryCount == listing.entryCount) return ahead;
  }
  return PackZifEntries(listing.compactEntries, listing.entryCount);
}

}  // namespace

std::future<PackedZifEntries> PackZifEntriesAhead(const ArchiveListing& listing) {
  if (!listing.entriesPresent || listing.compactEntries == nullptr || listing.entryCount <= 0) return {};
  try {
    return std::async(std::launch::async, PackZifEntries, listing.compactEntries, listing.entryCount);
  } catch (const std::system_error&) {
    return {};  // packed by WriteZif itself
  }
}

int WriteZif(const std::string& catalogPath, ArchiveListing& listing, int addOnValue, bool pack, CLog* taskLog,
             std::future<PackedZifEntries>* packedAhead) {
  if (platform::FileTimeToU64(listing.listingTime) == 0) platform::GetSystemTimeAsFileTime(&listing.listingTime);

  // The entry block: packed from the listing's entries, or as the listing holds it.
  std::unique_ptr<ListingBlock> packed;
  std::span<const std::uint8_t> entries;
  bool packFailed = false;
  // Compact entries are a run's fresh listing: they win over a block a view read meanwhile.
  const CompactEntryList* compact = listing.compactEntries.get();
  std::unique_ptr<CompactEntryList> compactForCatalog;
  if (listing.entriesPresent && compact != nullptr && listing.entryCount > 0 && pack) {
    // Made into stored records only now, and packed as they are made.
    PackedZifEntries packedEntries = TakePackedEntries(listing, packedAhead);
    if (packedEntries.block) {
      packed = std::move(packedEntries.block);
      entries = std::span<const std::uint8_t>(packed->data(), packedEntries.length);
    } else {
      packFailed = true;
      listing.entriesPresent = 0;
    }
  } else if (listing.entriesPresent && compact != nullptr && listing.entryCount > 0) {
    // Names are stored with their real characters; copies are made only of entries that change.
    // Written one by one below.
    compactForCatalog = CompactEntriesForCatalog(*compact);
    if (compactForCatalog) compact = compactForCatalog.get();
    if (std::uint64_t{kArchiveEntrySize} * compact->Count() > UINT32_MAX) {
      ReportZifProblem(kCatalogWriteFailedText, catalogPath, taskLog);
      return 0;
    }
  } else if (listing.entriesPresent && listing.entryBlock != nullptr && listing.entryCount > 0) {
    const std::uint64_t length = std::uint64_t{kArchiveEntrySize} * static_cast<std::uint64_t>(listing.entryCount);
    if (!pack) {
      // Held as read (perhaps packed): its size is the stored size, whatever the count.
      if (listing.entryBlock->size() > UINT32_MAX) {
        ReportZifProblem(kCatalogWriteFailedText, catalogPath, taskLog);
        return 0;
      }
      entries = *listing.entryBlock;
    } else {
      std::uint32_t packedLength = 0;
      const bool fits = length <= listing.entryBlock->size() && length <= UINT32_MAX;
      const std::unique_ptr<ListingBlock> named =
          fits ? EntryBlockForCatalog(*listing.entryBlock, static_cast<std::size_t>(listing.entryCount)) : nullptr;
      if (fits && PackMemoryBlock(named ? *named : *listing.entryBlock, static_cast<std::uint32_t>(length), packed,
                                  packedLength)) {
        entries = std::span<const std::uint8_t>(packed->data(), packedLength);
      } else {
        packFailed = true;
        listing.entriesPresent = 0;
      }
    }
  }

  ZifHeader header;
  header.archivePath = listing.archivePath;
  header.entryCount = listing.entryCount;
  header.folderCount = listing.folderCount;
  header.totalCompressedSize = listing.totalCompressedSize;
  header.totalUncompressedSize = listing.totalUncompressedSize;
  header.savingPercent = listing.savingPercent;
  header.time = listing.listingTime;
  header.carriedValue = listing.carriedValue;
  header.archiveType = listing.archiveType;
  const bool compactUnpacked = compact != nullptr && !pack && listing.entriesPresent && listing.entryCount > 0;
  header.entryBlockSize = static_cast<std::uint32_t>(compactUnpacked ? kArchiveEntrySize * compact->Count()
                                                                     : entries.size());

  const auto blockA = Stored(listing.blockA, listing.blockASize);
  const auto blockC = Stored(listing.blockC, listing.blockCSize);
  const auto blockE = Stored(listing.blockE, listing.blockESize);
  const auto textB = TextWithNul(listing.textB);
  const auto textD = TextWithNul(listing.comment);
  ZifBlockTable table;
  table.plainCopy = listing.plainCopy;
  table.addOn = addOnValue;
  table.macro = listing.macro;
  table.runCounter1 = listing.runCounter1;
  table.runCounter2 = listing.runCounter2;
  table.blockASize = static_cast<std::uint32_t>(blockA.size());
  table.blockCSize = static_cast<std::uint32_t>(blockC.size());
  table.textBLength = static_cast<std::uint32_t>(textB.size());
  table.textDLength = static_cast<std::uint32_t>(textD.size());
  table.blockESize = static_cast<std::uint32_t>(blockE.size());

  std::array<std::uint8_t, kZifHeaderSize> headerBytes;
  std::array<std::uint8_t, kZifBlockTableSize> tableBytes;
  SerializeZifHeader(header, headerBytes);
  SerializeZifBlockTable(table, tableBytes);

  platform::AtomicFile file(platform::ToPosixPath(catalogPath), CatalogFileOptions());
  file.RemoveStaleTemporaries();  // of writers killed before us
  bool written = file.Open() && file.Write(kZifMagicV3, kZifMagicSize) &&
                 file.Write(headerBytes.data(), headerBytes.size()) && file.Write(tableBytes.data(), tableBytes.size());
  std::array<std::uint8_t, kArchiveEntrySize> record;
  for (std::size_t index = 0; compactUnpacked && index < compact->Count(); ++index) {
    compact->Store(index, record);
    written = written && file.Write(record.data(), record.size());
  }
  for (const auto part : {entries, blockA, textB, blockC, textD, blockE})
    written = written && (part.empty() || file.Write(part.data(), part.size()));
  if (!written || !file.Commit()) {
    file.Discard();
    ReportZifProblem(kCatalogWriteFailedText, catalogPath, taskLog);
    return 0;
  }
  if (packFailed) ReportZifProblem(kCatalogPackFailedText, catalogPath, taskLog);
  return 1;
}

}  // namespace harrowg9
