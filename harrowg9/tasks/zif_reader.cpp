// The catalog readers: whole listings, the entries alone, one attached block.
#include <new>
#include <span>
#include <utility>

#include "harrowg9/tasks/memory_block_packing.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/tasks/zif_entry_names.h"
#include "harrowg9/tasks/zif_file.h"
#include "platform/ui/wait_cursor.h"
#include "records/archive_entry.h"

namespace harrowg9 {
namespace {

// Deflate makes at most about 1032 bytes of one; a count that would need more is a lie.
constexpr std::uint64_t kMostInflation = 1032;

// Replaces an owned block of the listing.
void Replace(ListingBlock*& owned, std::unique_ptr<ListingBlock> block) {
  delete owned;
  owned = block.release();
}

// The entries of a stored entry block: unpacked, or the block itself when it already holds
// exactly `count` unpacked entries.
bool UnpackedEntries(std::unique_ptr<ListingBlock> stored, std::int32_t count,
                     std::unique_ptr<ListingBlock>& entries) {
  // A negative count wraps to a huge length here, but the next line turns it away before the
  // length is used. Lengths over 32 bits are refused too, as they are narrowed for
  // UnpackMemoryBlock.
  const std::uint64_t length = std::uint64_t{kArchiveEntrySize} * static_cast<std::uint64_t>(count);
  if (!stored || count <= 0 || length > UINT32_MAX) return false;
  // Length 1,032,000 needs at least 1000 stored bytes; with 999, unpacking is not even tried.
  // Nothing in the arguments says whether the block is packed, so unpacking is tried first, and a
  // block that does not unpack to exactly `length` bytes is taken as plain records only if its own
  // size is `length`.
  if (length / kMostInflation <= stored->size()) {
    try {
      auto unpacked = std::make_unique<ListingBlock>();
      std::uint32_t got = 0;
      if (UnpackMemoryBlock(*stored, static_cast<std::uint32_t>(stored->size()), *unpacked,
                            static_cast<std::uint32_t>(length), &got) &&
          got == length) {
        entries = std::move(unpacked);
        return true;
      }
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  if (stored->size() != length) return false;
  entries = std::move(stored);
  return true;
}

// The entries as UnpackedEntries gives them, their names in the Windows form.
bool EntriesOfStoredBlock(std::unique_ptr<ListingBlock> stored, std::int32_t count,
                          std::unique_ptr<ListingBlock>& entries) {
  // Unpacking comes first because the names can be converted only in plain records.
  if (!UnpackedEntries(std::move(stored), count, entries)) return false;
  TakeEntryNamesFromCatalog(*entries, static_cast<std::size_t>(count));
  return true;
}

std::int64_t SumOfUncompressedSizes(const ListingBlock& entries) {
  std::int64_t total = 0;
  for (std::size_t at = 0; at + kArchiveEntrySize <= entries.size(); at += kArchiveEntrySize)
    total += static_cast<std::int64_t>(
        ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(entries.data() + at, kArchiveEntrySize))
            .uncompressedSize);
  return total;
}

// A version 2 catalog after its magic.
struct V2Catalog {
  std::string archivePath;
  ZifV2Totals totals;
  std::string taskScriptPath;
  std::unique_ptr<ListingBlock> entries;
};

bool ReadV2Text(ZifFileReader& reader, std::uint32_t length, std::string& text) {
  std::unique_ptr<ListingBlock> block;
  if (!reader.ReadBlock(length, block)) return false;
  text = ZifBlockText(block.get());
  return true;
}

// Takes the fields in stored order: path length and path, totals, script length and script, then
// the entries. The records are stored plain, so their length follows from the count; it is
// compared with the bytes left and the 32-bit limit before it is narrowed for ReadBlock.
bool ReadV2(ZifFileReader& reader, V2Catalog& catalog) {
  std::uint32_t pathLength = 0;
  std::uint8_t totals[kZifV2TotalsSize];
  std::uint32_t scriptLength = 0;
  if (!reader.ReadU32(pathLength) || !ReadV2Text(reader, pathLength, catalog.archivePath) ||
      !reader.Read(totals, sizeof totals) || !reader.ReadU32(scriptLength))
    return false;
  catalog.totals = ParseZifV2Totals(totals);
  if (scriptLength > 1 && !ReadV2Text(reader, scriptLength, catalog.taskScriptPath)) return false;
  const std::int32_t count = catalog.totals.entryCount;
  if (count < 0) return false;
  const std::uint64_t length = std::uint64_t{kArchiveEntrySize} * static_cast<std::uint64_t>(count);
  if (length > reader.Remaining() || length > UINT32_MAX) return false;
  if (!reader.ReadBlock(static_cast<std::uint32_t>(length), catalog.entries)) return false;
  if (catalog.entries) TakeEntryNamesFromCatalog(*catalog.entries, static_cast<std::size_t>(count));
  return true;
}

// The stored size of each attached part in file order, after the entry block.
std::uint32_t PartSize(const ZifBlockTable& table, ZifBlock block) {
  switch (block) {
    case ZifBlock::kA:
      return table.blockASize;
    case ZifBlock::kTextB:
      return table.textBLength;
    case ZifBlock::kC:
      return table.blockCSize;
    case ZifBlock::kTextD:
      return table.textDLength;
    case ZifBlock::kE:
      return table.blockESize;
  }
  return 0;
}

// WriteZif writes the parts in this order, and ReadZif picks them from its array by these
// positions (0 is block A, 4 is block E), so a change here must be made in both.
constexpr ZifBlock kPartsInFileOrder[] = {ZifBlock::kA, ZifBlock::kTextB, ZifBlock::kC, ZifBlock::kTextD, ZifBlock::kE};

}  // namespace

// Reads into locals and fills the listing only once the reads have succeeded, so a null result
// leaves it unchanged except for catalogPath. With `unpack` false a version 3 entry block stays as
// stored, perhaps packed and with names in the catalog's form; such a block has to go back through
// WriteZif with `pack` false.
ArchiveListing* ReadZif(const std::string& catalogPath, ArchiveListing& listing, bool skipEntries, bool readBlocks,
                        bool unpack) {
  listing.catalogPath = catalogPath;
  ZifFileReader reader;
  if (!reader.Open(catalogPath)) return nullptr;
  const ZifVersion version = ReadZifMagic(reader);
  // ReadZifV2 opens the file again from its start and is given none of the three flags: the
  // entries of a version 2 catalog are read even when `skipEntries` is set.
  if (version == ZifVersion::kV2) return ReadZifV2(catalogPath, listing);
  ZifV3Head head;
  if (version != ZifVersion::kV3 || !ReadZifV3Head(reader, head)) return nullptr;

  const ZifHeader& header = head.header;
  std::unique_ptr<ListingBlock> entries;
  if (skipEntries) {
    if (!reader.Skip(header.entryBlockSize)) return nullptr;
  } else {
    if (!reader.ReadBlock(header.entryBlockSize, entries)) return nullptr;
    // The by-value parameter takes the block out of `entries` before the function body runs, so
    // the same variable can receive the result.
    if (entries && unpack && !EntriesOfStoredBlock(std::move(entries), header.entryCount, entries)) return nullptr;
  }
  std::unique_ptr<ListingBlock> parts[std::size(kPartsInFileOrder)];
  if (readBlocks) {
    for (std::size_t i = 0; i < std::size(kPartsInFileOrder); ++i)
      if (!reader.ReadBlock(PartSize(head.table, kPartsInFileOrder[i]), parts[i])) return nullptr;
  }

  listing.archivePath = header.archivePath;
  listing.entryCount = header.entryCount;
  listing.folderCount = header.folderCount;
  listing.totalCompressedSize = header.totalCompressedSize;
  listing.totalUncompressedSize = header.totalUncompressedSize;
  // A stored total of 0 with entries counted is not taken as the real sum. Records of 100, 200 and
  // 300 bytes give 600 when they were read and unpacked; otherwise the total becomes -1.
  if (header.totalUncompressedSize == 0 && header.entryCount > 0)
    listing.totalUncompressedSize = entries && unpack ? SumOfUncompressedSizes(*entries) : -1;
  listing.savingPercent = header.savingPercent;
  listing.listingTime = header.time;
  listing.carriedValue = header.carriedValue;
  listing.archiveType = header.archiveType;
  // Tells whether the catalog stores entries, not whether they were read: with `skipEntries` it
  // can be 1 while the listing keeps the entry block it had.
  listing.entriesPresent = header.entryBlockSize != 0 ? 1 : 0;
  listing.catalogVersion = 3;
  listing.plainCopy = head.table.plainCopy;
  listing.addOn = head.table.addOn;
  listing.macro = head.table.macro;
  listing.runCounter1 = head.table.runCounter1;
  listing.runCounter2 = head.table.runCounter2;
  if (!skipEntries) Replace(listing.entryBlock, std::move(entries));
  if (readBlocks) {
    listing.blockASize = head.table.blockASize;
    Replace(listing.blockA, std::move(parts[0]));
    listing.textB = ZifBlockText(parts[1].get());
    listing.blockCSize = head.table.blockCSize;
    Replace(listing.blockC, std::move(parts[2]));
    listing.comment = ZifBlockText(parts[3].get());
    listing.blockESize = head.table.blockESize;
    Replace(listing.blockE, std::move(parts[4]));
  }
  return &listing;
}

ArchiveListing* ReadZifV2(const std::string& catalogPath, ArchiveListing& listing) {
  listing.catalogPath = catalogPath;
  ZifFileReader reader;
  V2Catalog catalog;
  if (!reader.Open(catalogPath) || ReadZifMagic(reader) != ZifVersion::kV2 || !ReadV2(reader, catalog)) return nullptr;
  listing.archivePath = catalog.archivePath;
  listing.entryCount = catalog.totals.entryCount;
  listing.folderCount = catalog.totals.folderCount;
  listing.totalUncompressedSize = catalog.totals.totalUncompressedSize;
  listing.totalCompressedSize = catalog.totals.totalCompressedSize;
  listing.savingPercent = catalog.totals.savingPercent;
  listing.listingTime = catalog.totals.time;
  listing.carriedValue = catalog.totals.carriedValue;
  listing.archiveType = catalog.totals.archiveType;
  listing.taskScriptPath = catalog.taskScriptPath;
  listing.entriesPresent = catalog.entries ? 1 : 0;
  listing.catalogVersion = 2;
  Replace(listing.entryBlock, std::move(catalog.entries));
  return &listing;
}

// The caller owns the result and frees it with DeleteArchiveListing. `unpack` is false, so from a
// version 3 catalog the entry block comes exactly as stored, ready to be written back unchanged.
ArchiveListing* LoadZifListing(const std::string& catalogPath, bool skipEntries, bool readBlocks) {
  auto* listing = new ArchiveListing;
  if (ReadZif(catalogPath, *listing, skipEntries, readBlocks, false) == nullptr) {
    DeleteArchiveListing(listing);
    return nullptr;
  }
  return listing;
}

// Refreshes only the entries, their count and flag, and the catalog version; totals, paths and
// attached parts stay as the listing had them. A catalog without stored entries still gives 1,
// with entriesPresent 0 and the old entry block dropped.
int ReadZifEntries(const std::string& catalogPath, ArchiveListing& listing) {
  const platform::WaitCursor waitCursor;
  ZifFileReader reader;
  if (!reader.Open(catalogPath)) return 0;
  std::unique_ptr<ListingBlock> entries;
  std::int32_t count = 0;
  std::int32_t version = 0;
  switch (ReadZifMagic(reader)) {
    case ZifVersion::kV3: {
      ZifV3Head head;
      if (!ReadZifV3Head(reader, head) || !reader.ReadBlock(head.header.entryBlockSize, entries)) return 0;
      count = head.header.entryCount;
      if (entries && !EntriesOfStoredBlock(std::move(entries), count, entries)) return 0;
      version = 3;
      break;
    }
    case ZifVersion::kV2: {
      V2Catalog catalog;
      if (!ReadV2(reader, catalog)) return 0;
      entries = std::move(catalog.entries);
      count = catalog.totals.entryCount;
      version = 2;
      break;
    }
    case ZifVersion::kNone:
      return 0;
  }
  listing.entryCount = count;
  listing.entriesPresent = entries ? 1 : 0;
  listing.catalogVersion = version;
  Replace(listing.entryBlock, std::move(entries));
  return 1;
}

int ReadZifHeader(const std::string& catalogPath, std::optional<ZifBlock> wanted, ZifStoredBlock* block,
                  ZifRunCounters* runCounters) {
  ZifFileReader reader;
  ZifV3Head head;
  if (!reader.Open(catalogPath) || ReadZifMagic(reader) != ZifVersion::kV3 || !ReadZifV3Head(reader, head)) return 0;
  // Set before the block is looked for, so the counters are filled even when reading the block
  // then fails.
  if (runCounters) *runCounters = {head.table.runCounter1, head.table.runCounter2};
  if (!wanted || block == nullptr) return 1;
  if (!reader.Skip(head.header.entryBlockSize)) return 0;
  // Parts before the wanted one are skipped by their sizes: for kC, block A and text B are passed
  // over and C is read. A wanted part of size 0 still gives 1, with no data.
  for (const ZifBlock part : kPartsInFileOrder) {
    const std::uint32_t size = PartSize(head.table, part);
    if (part == *wanted) {
      block->size = size;
      return reader.ReadBlock(size, block->data) ? 1 : 0;
    }
    if (!reader.Skip(size)) return 0;
  }
  return 0;
}

std::string ReadZifAttachedText(const std::string& catalogPath) {
  ZifStoredBlock block;
  // An empty result can mean that the catalog could not be read, that it is not version 3, or that
  // block A is absent or holds no text.
  if (!ReadZifHeader(catalogPath, ZifBlock::kA, &block, nullptr)) return {};
  return ZifBlockText(block.data.get());
}

int ZifHasAttachedFile(const std::string& catalogPath) {
  ZifFileReader reader;
  ZifV3Head head;
  if (!reader.Open(catalogPath) || ReadZifMagic(reader) != ZifVersion::kV3 || !ReadZifV3Head(reader, head)) return 0;
  return head.table.blockASize != 0 ? 1 : 0;
}

}  // namespace harrowg9
