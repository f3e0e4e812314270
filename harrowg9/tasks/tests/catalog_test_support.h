#pragma once
// Listings and catalog files for the catalog tests.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "harrowg9/tasks/memory_block_packing.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "records/archive_entry.h"
#include "records/archive_listing.h"

namespace harrowg9::test {

// A listing of `count` entries named "docs\file<i>.txt" with size i + 1 (stored size half).
inline std::unique_ptr<ArchiveListing, int (*)(ArchiveListing*)> MakeListing(
    int count, const std::string& archive = "C:\\Backup\\a.hgz") {
  std::unique_ptr<ArchiveListing, int (*)(ArchiveListing*)> listing(new ArchiveListing, DeleteArchiveListing);
  listing->archivePath = archive;
  listing->entryCount = count;
  listing->folderCount = 0;
  listing->totalUncompressedSize = 0;
  listing->totalCompressedSize = 0;
  listing->entryBlock = new ListingBlock(static_cast<std::size_t>(count) * kArchiveEntrySize);
  for (int i = 0; i < count; ++i) {
    ArchiveEntry entry;
    entry.engineWord = static_cast<std::uint32_t>(i);
    entry.uncompressedSize = static_cast<std::uint64_t>(i) + 1;
    entry.compressedSize = (static_cast<std::uint64_t>(i) + 1) / 2;
    entry.method = 8;
    entry.folderPartLength = 4;
    SetEntryTimeText(entry, " 3/07/2024 14:05:09");
    SetEntryName(entry, ("docs\\file" + std::to_string(i) + ".txt").c_str());
    SerializeArchiveEntry(
        entry, std::span<std::uint8_t, kArchiveEntrySize>(
                   listing->entryBlock->data() + static_cast<std::size_t>(i) * kArchiveEntrySize, kArchiveEntrySize));
    listing->totalUncompressedSize += static_cast<std::int64_t>(entry.uncompressedSize);
    listing->totalCompressedSize += static_cast<std::int64_t>(entry.compressedSize);
  }
  listing->savingPercent = ComputeSavingPercent(listing->totalUncompressedSize, listing->totalCompressedSize);
  listing->entriesPresent = count > 0 ? 1 : 0;
  listing->listingTime = {0x11223344, 0x01D0AABB};
  return listing;
}

inline ArchiveEntry EntryAt(const ListingBlock& block, std::size_t index) {
  return ParseArchiveEntry(
      std::span<const std::uint8_t, kArchiveEntrySize>(block.data() + index * kArchiveEntrySize, kArchiveEntrySize));
}

// A Windows-form path below a fresh test folder.
inline std::string WindowsPathIn(const std::string& hint, const std::string& name) {
  return platform::ToWindowsPath(hgtest::MakeTempDir(hint) + "/" + name);
}

// A name a Linux file may hold, and how a catalog stores it.
struct CatalogNameCase {
  std::string posix;    // the file's own name
  std::string catalog;  // as the catalog stores it
};

// Names a Windows-form name cannot hold as they are: the characters it cannot hold, a newline,
// non-ASCII, a backslash (stored as its stand-in U+F05C, '\' separating the catalog's names),
// the stand-ins U+F03A and U+F05C as literal characters (stored after the escape U+F000), and
// a plain name.
inline const std::vector<CatalogNameCase>& CatalogNameCases() {
  static const std::string f000 = "\xEF\x80\x80";
  static const std::string f03a = "\xEF\x80\xBA";
  static const std::string f05c = "\xEF\x81\x9C";
  static const std::vector<CatalogNameCase> names{
      {"co:lon.txt", "co:lon.txt"},
      {"st*r?.txt", "st*r?.txt"},
      {"\"q\" <a>|b.txt", "\"q\" <a>|b.txt"},
      {"new\nline.txt", "new\nline.txt"},
      {"\xC3\xA9t\xC3\xA9 \xE6\x97\xA5.txt", "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5.txt"},
      {"back\\slash.txt", "back" + f05c + "slash.txt"},
      {"co" + f03a + "lon.txt", "co" + f000 + f03a + "lon.txt"},
      {"back" + f05c + "slash.txt", "back" + f000 + f05c + "slash.txt"},
      {"plain.txt", "plain.txt"},
  };
  return names;
}

// The catalog's entry records as the file holds them (unpacked when packed), their names not
// read through the catalog's conversion; empty when there are none.
inline ListingBlock StoredEntryRecords(const std::string& catalogPath) {
  std::unique_ptr<ArchiveListing, int (*)(ArchiveListing*)> stored(LoadZifListing(catalogPath, false, false),
                                                                   DeleteArchiveListing);
  if (!stored || stored->entryBlock == nullptr || stored->entryCount <= 0) return {};
  const auto length = static_cast<std::uint32_t>(stored->entryCount * kArchiveEntrySize);
  ListingBlock records;
  if (UnpackMemoryBlock(*stored->entryBlock, static_cast<std::uint32_t>(stored->entryBlock->size()), records, length))
    return records;
  return stored->entryBlock->size() == length ? *stored->entryBlock : ListingBlock{};
}

// Rewrites a catalog as writers before left it: its entries packed with their names in the
// Windows form the run held them in. False when it cannot be read or written.
inline bool RewriteInEarlierForm(const std::string& catalogPath) {
  std::unique_ptr<ArchiveListing, int (*)(ArchiveListing*)> listing(LoadZifListing(catalogPath, true, true),
                                                                    DeleteArchiveListing);
  ArchiveListing entries;
  if (!listing || !ReadZifEntries(catalogPath, entries) || entries.entryBlock == nullptr) return false;
  const std::unique_ptr<ListingBlock> held(entries.entryBlock);
  std::unique_ptr<ListingBlock> packed;
  std::uint32_t length = 0;
  if (!PackMemoryBlock(*held, static_cast<std::uint32_t>(held->size()), packed, length)) return false;
  listing->entryBlock = packed.release();
  listing->entryCount = entries.entryCount;
  listing->entriesPresent = 1;
  // Unpacked writing takes the block as it is: the earlier form, byte for byte.
  return WriteZif(catalogPath, *listing, listing->addOn, false, nullptr) == 1;
}

}  // namespace harrowg9::test
