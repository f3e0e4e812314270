/*
 * Builds the listing of a foreign archive from its format's two calls: `count` sizes a zero-filled
 * entry array and `list` fills it. The entries are then marked and added up, the array is stored
 * as a block, and the listing takes over that block with the totals. The functions named after a
 * format run the same path for a type the caller has already chosen, with no probe and no use of
 * their window argument.
 */
#include "harrowg9/listing/foreign_listing.h"

#include <new>
#include <vector>

#include "common/path_queries.h"
#include "harrowg9/listing/entry_flags.h"
#include "harrowg9/listing/listing_block.h"

namespace harrowg9 {
namespace {

int ListAs(ForeignArchiveType type, const std::string& archivePath, ArchiveListing& listing) {
  return ListForeignArchive(*FindForeignFormat(type), archivePath, listing);
}

// A cabinet's stored total is the size of the cabinet file (its low 32 bits).
std::int64_t CabinetFileSize(const std::string& archivePath) {
  platform::DWORD size = 0;
  return GetPathKindAndSize(archivePath, &size) == PATH_FILE ? size : 0;
}

}  // namespace

int ListForeignArchive(const ForeignFormat& format, const std::string& archivePath, ArchiveListing& listing) {
  listing.archivePath = archivePath;
  // Zero replaces the -1 of a reset header; the failure returns below do not set these counts
  // again.
  listing.folderCount = 0;
  listing.totalCompressedSize = 0;
  listing.totalUncompressedSize = 0;

  std::vector<ArchiveEntry> entries;
  int listed = 0;
  try {
    const int count = format.count(archivePath);
    if (count > 0) {
      entries.resize(static_cast<std::size_t>(count));  // zero-filled for the reader
      listed = format.list(archivePath, entries, listing);
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory, here or in the reader, ends like an unreadable archive; other
    // exceptions go on to the caller.
    listed = 0;
  }
  // Set before the failure check, so a failed listing still tells which format was tried.
  listing.archiveType = format.type;
  if (listed <= 0) {
    SetListingEntries(listing, nullptr, 0);
    return 0;
  }
  // The reader may list fewer entries than it counted: with 10 counted and 7 listed, the last 3
  // are dropped.
  entries.resize(static_cast<std::size_t>(listed));

  const bool entriesKeepIndex = format.type == kArchiveTypeTar || format.type == kArchiveTypeMail;
  std::int64_t stored = 0;
  std::int64_t size = 0;
  std::int32_t folders = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ArchiveEntry& entry = entries[i];
    entry.method = kEntryMethodForeign;
    entry.volume = 0;
    if (entriesKeepIndex) entry.builderWord = static_cast<std::uint32_t>(i);
    FlagEntryNot83(entry);
    // "a/b.txt" becomes "a\b.txt" with folder part 1.
    if (SetEntryFolderPart(entry, FolderWord::kAllOnes)) ++folders;
    stored += static_cast<std::int64_t>(entry.compressedSize);
    size += static_cast<std::int64_t>(entry.uncompressedSize);
  }
  // Replaces the sum of the entries' compressed sizes, so the saving below is measured against the
  // whole cabinet file.
  if (format.type == kArchiveTypeCabinet) stored = CabinetFileSize(archivePath);

  std::unique_ptr<ListingBlock> block = StoreEntries(entries);
  if (!block) {
    SetListingEntries(listing, nullptr, 0);
    return 0;
  }
  // Written only once the block exists: when storing fails, the totals added up above never reach
  // the listing.
  listing.folderCount = folders;
  listing.totalCompressedSize = stored;
  listing.totalUncompressedSize = size;
  listing.savingPercent = ComputeSavingPercent(size, stored);
  SetListingEntries(listing, std::move(block), static_cast<std::int32_t>(entries.size()));
  return 1;
}

int ListUuencodedFile(const std::string& archivePath, ArchiveListing& listing, platform::HWND) {
  return ListAs(kArchiveTypeUuencoded, archivePath, listing);
}
int ListMimeFile(const std::string& archivePath, ArchiveListing& listing, platform::HWND) {
  return ListAs(kArchiveTypeMail, archivePath, listing);
}
int ListGzipFile(const std::string& archivePath, ArchiveListing& listing, platform::HWND) {
  return ListAs(kArchiveTypeGzipFamily, archivePath, listing);
}
int ListTarFile(const std::string& archivePath, ArchiveListing& listing, platform::HWND) {
  return ListAs(kArchiveTypeTar, archivePath, listing);
}
int ListBinHexFile(const std::string& archivePath, ArchiveListing& listing, platform::HWND) {
  return ListAs(kArchiveTypeBinHex, archivePath, listing);
}
int ListArjFile(const std::string& archivePath, ArchiveListing& listing, platform::HWND) {
  return ListAs(kArchiveTypeArj, archivePath, listing);
}
int ListLhaFile(const std::string& archivePath, ArchiveListing& listing, platform::HWND) {
  return ListAs(kArchiveTypeLha, archivePath, listing);
}
int ListCabinetFile(const std::string& archivePath, ArchiveListing& listing, platform::HWND) {
  return ListAs(kArchiveTypeCabinet, archivePath, listing);
}

}  // namespace harrowg9
