/*
 * Builds the catalog entry of a burned item from what the file system reports about its source,
 * and stores it in serialized form at its numbered place in the listing's block. The listing's
 * counts and totals grow with each call, so writing the same number twice replaces the entry but
 * counts it again.
 */
#include "common/burn_catalog_entry.h"

#include <algorithm>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "platform/base/times.h"
#include "records/archive_entry.h"
#include "records/archive_listing.h"
#include "records/entry_time_text.h"

std::string BurnCatalogKey(const std::string& discPath, const std::string& base) {
  std::size_t common = 0;
  while (common < discPath.size() && common < base.size() && discPath[common] == base[common]) ++common;
  // For "\A\B.txt" and the base "\A\" three characters agree, so the key starts at index 2:
  // "\B.txt". A path equal to the base keeps only its last character.
  const std::size_t from = discPath == base ? discPath.size() - 1 : (common == 0 ? 0 : common - 1);
  // With both texts empty, size() - 1 wraps to a huge value; the min brings it back to 0 and the
  // key is empty.
  return discPath.substr(std::min(from, discPath.size()));
}

bool AppendBurnCatalogEntry(ArchiveListing& listing, int number, const std::string& key, const std::string& sourcePath,
                            bool folder, std::uint16_t volume, bool markEncrypted) {
  platform::WIN32_FIND_DATA found;
  platform::FindHandle search = FindFirstFileLongPath(RemoveTrailingBackslash(sourcePath), &found);
  if (!search) return false;
  platform::FindClose(search);

  ArchiveEntry entry;
  entry.builderWord = static_cast<std::uint32_t>(number);
  const std::uint64_t size = (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
  entry.uncompressedSize = size;
  entry.compressedSize = size;
  entry.attributes = (found.dwFileAttributes & 0xFFu) | (markEncrypted ? kEntryEncrypted : 0u);
  entry.method = kEntryMethodForeign;
  entry.volume = volume;
  // The file key "\Docs\a.txt" and the folder key "\Docs\" both give 5. An empty folder key wraps
  // to npos and is stored as 0, like a file key without a backslash.
  const std::size_t lastSlash = folder ? key.size() - 1 : key.rfind('\\');
  entry.folderPartLength = static_cast<std::uint16_t>(lastSlash == std::string::npos ? 0 : lastSlash);
  SetEntryTimeText(entry, FormatEntryTimeText(platform::TimeTFromFileTime(found.ftLastWriteTime)).c_str());
  SetEntryName(entry, key.c_str());

  if (!listing.entryBlock) listing.entryBlock = new ListingBlock;
  // Entry 3 needs room for four entries; the block only grows, so entries written earlier stay.
  const std::size_t end = (static_cast<std::size_t>(number) + 1) * kArchiveEntrySize;
  if (listing.entryBlock->size() < end) listing.entryBlock->resize(end);
  SerializeArchiveEntry(entry, std::span<std::uint8_t, kArchiveEntrySize>(
                                   listing.entryBlock->data() + static_cast<std::size_t>(number) * kArchiveEntrySize,
                                   kArchiveEntrySize));
  // A negative count or total is taken as zero before adding.
  listing.entryCount = std::max(listing.entryCount, 0) + 1;
  // The catalog writer stores the block only for a listing marked as holding entries.
  listing.entriesPresent = 1;
  listing.totalCompressedSize = std::max<std::int64_t>(listing.totalCompressedSize, 0) + static_cast<std::int64_t>(size);
  listing.totalUncompressedSize = std::max<std::int64_t>(listing.totalUncompressedSize, 0) + static_cast<std::int64_t>(size);
  if (folder) listing.folderCount = std::max(listing.folderCount, 0) + 1;
  return true;
}
