/*
 * Fills the listings of a restore record, falling back one source at a time. LoadRestoreListings
 * tries the catalog's entries itself and leaves the later sources to ListingLoader::Fill. Bare
 * names wait in the loader until Commit, so a cancelled or failed run hands none of them over,
 * while entries already read from a catalog or an archive stay in their listings.
 */
#include "harrowg9/wizards/restore_listings.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "common/files_block.h"
#include "common/resource_strings.h"
#include "controls/shell_progress_dlg.h"
#include "harrowg9/listing/archive_listing_dispatch.h"
#include "harrowg9/listing/listing_block.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/wizards/restore_selection.h"
#include "platform/base/global_memory.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kTitleText = 44132;
constexpr platform::UINT kCancellingText = 44133;
constexpr platform::UINT kLoadingText = 44134;

bool HasEntries(const ArchiveListing& listing) { return listing.entryBlock != nullptr && listing.entryCount > 0; }

// The catalog's file-list block's names, empty when it has none.
std::vector<std::string> FileListNames(ExtractWizardData& data, const std::string& catalogPath) {
  std::vector<std::string> names;
  // The block passes through the record, so after several archives the record holds the block of
  // the last catalog that had one.
  if (ReadCatalogFileList(data, catalogPath))
    ListFilesBlockKeys(data.attachedFileBlock, static_cast<platform::DWORD>(data.attachedFileBlockSize), names);
  return names;
}

// Apart from the name, the method mark and the optional encryption flag, the entries keep their
// default values. ShownEntrySize and ShownEntryDate test the mark and leave those texts empty.
std::unique_ptr<ListingBlock> NameOnlyEntries(const std::vector<std::string>& names, bool encrypted) {
  std::vector<ArchiveEntry> entries(names.size());
  for (std::size_t index = 0; index < names.size(); ++index) {
    SetEntryName(entries[index], names[index].c_str());
    entries[index].method = kEntryMethodNameOnly;
    if (encrypted) entries[index].attributes |= kEntryEncrypted;
  }
  return StoreEntries(entries);
}

// The listing is only pointed to and must outlive Commit; the block is owned here until then.
struct PendingNames {
  ArchiveListing* listing;
  std::unique_ptr<ListingBlock> block;
  std::int32_t count;
};

// The constructor opens the progress window and the destructor stops it, so it closes on every
// return from LoadRestoreListings. One loader serves all archives of a run.
class ListingLoader {
 public:
  ListingLoader(ExtractWizardData& data, platform::HWND owner) : data_(data) {
    progress_.SetTitle(FormatResourceString(kTitleText, data.taskName.c_str()).c_str());
    progress_.SetCancelMsg(LoadResString(kCancellingText).c_str());
    progress_.SetLine(1, LoadResString(kLoadingText).c_str(), platform::FALSE);
    progress_.ShowProgressBar(platform::FALSE);
    progress_.Start(owner);
  }
  ~ListingLoader() { progress_.Stop(); }

  bool Cancelled() { return progress_.HasUserCancelled(); }

  // The archive itself, then the file-list block; false when cancelled or no name was found.
  bool Fill(ArchiveListing& listing, const std::string& catalogPath, bool encrypted) {
    // Only formats 0 and 1 are listed from the archive itself; the others go straight to the
    // file-list block.
    if (data_.backupFormat == 0 || data_.backupFormat == 1) {
      progress_.SetLine(2, listing.archivePath.c_str(), platform::TRUE);
      // The call receives the listing as well, so the path is copied first and put back
      // afterwards, whatever the call leaves in that field.
      const std::string archivePath = listing.archivePath;
      OpenArchiveListing(archivePath, listing, 0, true, nullptr, 0, true, nullptr, false);
      listing.archivePath = archivePath;
      // Tested before the entries are looked at, so a listing cut short by the user does not count
      // as a result.
      if (Cancelled()) return false;
    }
    if (HasEntries(listing)) return true;
    progress_.SetLine(2, catalogPath.c_str(), platform::TRUE);
    const std::vector<std::string> names = FileListNames(data_, catalogPath);
    if (names.empty() || Cancelled()) return false;
    pending_.push_back({&listing, NameOnlyEntries(names, encrypted), static_cast<std::int32_t>(names.size())});
    return true;
  }

  // Every archive was listed: the name-only blocks go to their listings.
  void Commit() {
    // The blocks are moved out, so this may run only once for each loader.
    for (PendingNames& names : pending_) SetListingEntries(*names.listing, std::move(names.block), names.count);
  }

 private:
  ExtractWizardData& data_;
  CShellProgressDlg progress_;
  std::vector<PendingNames> pending_;
};

}  // namespace

int ReadCatalogFileList(ExtractWizardData& data, const std::string& catalogPath) {
  ZifStoredBlock block;
  ZifRunCounters words;
  if (!ReadZifHeader(catalogPath, ZifBlock::kA, &block, &words)) return 0;
  // The two words are stored as soon as the header is read, even if the block then proves empty
  // and the answer is 0.
  data.catalogWordA = words.first;
  data.catalogWordB = words.last;
  if (!block.data || block.data->empty()) return 0;
  const platform::HGLOBAL memory = platform::GlobalAlloc(platform::GHND, block.data->size());
  if (memory == nullptr) return 0;
  std::memcpy(platform::GlobalLock(memory), block.data->data(), block.data->size());
  platform::GlobalUnlock(memory);
  // The old block is freed only after the new one is filled, so a failure above leaves the
  // record's block in place. The record owns the handle.
  platform::GlobalFree(std::exchange(data.attachedFileBlock, memory));
  data.attachedFileBlockSize = static_cast<int>(block.data->size());
  return 1;
}

int LoadRestoreListings(ExtractWizardData& data, platform::HWND owner) {
  if (data.sessionListings.empty()) return 0;
  ListingLoader loader(data, owner);
  if (data.sessionCount < 2) {
    ArchiveListing* listing = data.sessionListings.front().get();
    // With no catalog to read, no entries expected of it, or entries already loaded, there is
    // nothing to do.
    if (data.catalogPath.empty() || listing == nullptr || listing->entriesPresent == 0 || HasEntries(*listing))
      return 1;
    if (ReadZifEntries(data.catalogPath, *listing) && HasEntries(*listing)) return loader.Cancelled() ? 0 : 1;
    listing->entriesPresent = 0;
    if (!loader.Fill(*listing, data.catalogPath, false)) return 0;
    loader.Commit();
    return 1;
  }
  // In a record of several archives, a decryption code marks the name-only entries as encrypted.
  const bool encrypted = !data.decryptionCode.empty();
  for (std::size_t archive = 0; archive < data.sessionListings.size(); ++archive) {
    ArchiveListing* listing = data.sessionListings[archive].get();
    // The two lists run in parallel: the name at an index gives the catalog of the listing at the
    // same index.
    if (listing == nullptr || archive >= data.sessionArchives.size()) return 0;
    const std::string catalogPath = MakeBackupSetFilePath(data.taskName, data.sessionArchives[archive]);
    if (loader.Cancelled()) return 0;
    if (listing->entriesPresent != 0 && HasEntries(*listing)) continue;
    if (listing->entriesPresent != 0 && (!ReadZifEntries(catalogPath, *listing) || !HasEntries(*listing)))
      listing->entriesPresent = 0;
    // True after a catalog read that just worked, and for a listing that an earlier run filled
    // from its archive.
    if (HasEntries(*listing)) continue;
    if (!loader.Fill(*listing, catalogPath, encrypted)) return 0;
  }
  loader.Commit();
  return 1;
}

}  // namespace harrowg9
