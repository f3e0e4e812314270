/*
 * Turns a path into one filled ArchiveListing by trying the builders in a fixed order: foreign
 * formats, then the catalog, then ZIP, with the first match deciding the result. The header is
 * reset and given the file's time and size before a builder runs.
 */
#include "harrowg9/listing/archive_listing_dispatch.h"

#include "common/path_queries.h"
#include "archivers/foreign_reader.h"
#include "harrowg9/listing/archive_kinds.h"
#include "harrowg9/listing/foreign_listing.h"
#include "harrowg9/listing/listing_block.h"
#include "harrowg9/listing/zip_listing.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "platform/ui/wait_cursor.h"
#include "zipengine/test_zip_file.h"

namespace harrowg9 {

void InitArchiveListingHeader(ArchiveListing& listing) {
  // Entries go first, so the -1 counts below stand whatever this call stores in the listing.
  SetListingEntries(listing, nullptr, 0);
  listing.entryCount = -1;
  listing.folderCount = -1;
  listing.totalCompressedSize = -1;
  listing.totalUncompressedSize = -1;
  listing.listingTime = {};
  listing.carriedValue = 0;
}

int OpenArchiveListing(const std::string& archivePath, ArchiveListing& listing, platform::HWND owner, bool silent,
                       int* verifyResult, platform::HWND progressWindow, bool fixedDrive, CLog* taskLog,
                       bool headerOnly, ListedEntryForm form) {
  // Checked before the reset: a path that is no file returns 0 with the listing as it was.
  if (GetPathKind(archivePath) != PATH_FILE) return 0;
  const platform::WaitCursor waitCursor;
  InitArchiveListingHeader(listing);
  platform::ULONGLONG size = 0;
  platform::FILETIME lastWrite;
  // The file may vanish between the two queries; time and size then keep their reset values.
  const bool found = GetPathKindSizeAndTime(archivePath, &size, &lastWrite) == PATH_FILE;
  if (found) {
    listing.listingTime = lastWrite;
    listing.carriedValue = static_cast<double>(size);
  }

  if (const ForeignFormat* format = ProbeForeignFormat(archivePath))
    return ListForeignArchive(*format, archivePath, listing);
  if (IsZifFile(archivePath)) {
    if (ReadZif(archivePath, listing, headerOnly, false, true) == nullptr) return 0;
    // The listing shows the catalog file, not the time and size it records.
    if (found) {
      listing.listingTime = lastWrite;
      listing.carriedValue = static_cast<double>(size);
    }
    return 1;
  }
  // `found` keeps the initial 0 of a failed size query from passing as an empty file.
  if (zipengine::TestZipFile(archivePath, owner) == 1 || (found && size == 0))
    return ListZipArchive(archivePath, listing, owner, silent, verifyResult, progressWindow, fixedDrive, taskLog,
                          headerOnly, form);
  return 0;
}

}  // namespace harrowg9
