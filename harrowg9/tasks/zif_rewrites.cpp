// Changes to an existing catalog; each writes a whole new catalog and renames it into place.
#include <array>
#include <vector>

#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/tasks/zif_file.h"
#include "platform/base/atomic_file.h"
#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

constexpr std::size_t kCopyPiece = 1 << 20;

// The header rewritten, the rest copied up to the end of block E (bytes after it are dropped).
bool RewriteArchivePath(const std::string& catalogPath, const std::string& archivePath) {
  ZifFileReader reader;
  ZifV3Head head;
  if (!reader.Open(catalogPath) || ReadZifMagic(reader) != ZifVersion::kV3 || !ReadZifV3Head(reader, head))
    return false;
  // Only the path changes. The sizes in the header and block table still describe the body, which
  // is copied byte for byte, so packed entries need no unpacking.
  head.header.archivePath = archivePath;
  std::array<std::uint8_t, kZifHeaderSize> header;
  std::array<std::uint8_t, kZifBlockTableSize> table;
  SerializeZifHeader(head.header, header);
  SerializeZifBlockTable(head.table, table);

  platform::AtomicFile file(platform::ToPosixPath(catalogPath), CatalogFileOptions());
  file.RemoveStaleTemporaries();
  if (!file.Open() || !file.Write(kZifMagicV3, kZifMagicSize) || !file.Write(header.data(), header.size()) ||
      !file.Write(table.data(), table.size()))
    return false;
  std::vector<std::uint8_t> piece(kCopyPiece);
  // A body of 2.5 MiB goes in pieces of 1, 1 and 0.5 MiB. A failed piece returns before Commit, so
  // the catalog in place stays as it was.
  for (std::uint64_t left = head.BodySize(); left > 0;) {
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size()));
    if (!reader.Read(piece.data(), size) || !file.Write(piece.data(), size)) return false;
    left -= size;
  }
  return file.Commit() != 0;
}

}  // namespace

int SetZifArchivePath(const std::string& catalogPath, const std::string& archivePath) {
  if (RewriteArchivePath(catalogPath, archivePath)) return 1;
  // A catalog that cannot be read, or is not version 3, gets the same text as a failed write.
  ReportZifProblem(kCatalogWriteFailedText, catalogPath, nullptr);
  return 0;
}

int SetZifText(const std::string& catalogPath, const std::string& text) {
  ArchiveListing* listing = LoadZifListing(catalogPath, false, true);
  if (listing == nullptr) return 0;
  listing->comment = text;
  // `pack` is false because the entry block may already be packed: taken for plain records, it
  // would be too short for entryCount of them, and WriteZif would store no entries.
  const int result = WriteZif(catalogPath, *listing, listing->addOn, false, nullptr);
  DeleteArchiveListing(listing);
  return result;
}

// Keeps the catalog's attached blocks, texts and run counters, and takes the archive path, totals
// and entries from `listing`. A block given there must hold plain records, as `pack` is true. If
// packing fails, the catalog is still written, without entries, and only the temporary `stored`
// has entriesPresent cleared.
int ReplaceZifEntries(const std::string& catalogPath, const ArchiveListing& listing, CLog* taskLog) {
  ArchiveListing* stored = LoadZifListing(catalogPath, true, true);
  if (stored == nullptr) return 0;
  stored->archivePath = listing.archivePath;
  stored->listingTime = listing.listingTime;
  stored->archiveType = listing.archiveType;
  stored->totalCompressedSize = listing.totalCompressedSize;
  stored->totalUncompressedSize = listing.totalUncompressedSize;
  stored->savingPercent = listing.savingPercent;
  stored->entryCount = listing.entryCount;
  stored->folderCount = listing.folderCount;
  stored->carriedValue = listing.carriedValue;
  stored->entriesPresent = listing.entriesPresent;
  stored->entryBlock = listing.entryBlock;
  stored->compactEntries = listing.compactEntries;
  const int result = WriteZif(catalogPath, *stored, stored->addOn, true, taskLog);
  // Must come before DeleteArchiveListing, as the block was only lent to `stored` for the write.
  stored->entryBlock = nullptr;  // the caller's
  DeleteArchiveListing(stored);
  return result;
}

}  // namespace harrowg9
