/*
 * Writes one volume of a plain-copy backup again from the original files. The catalog supplies the
 * entries and, in a separate block, the original path for each name; a scan matches the two, picks
 * out the chosen volume's items and records changed files in the listing in memory. The items are
 * then copied to a drive or burned to a disc. Only after that succeeded are changed entries saved
 * to the catalog file, so the order of scan, write and save matters.
 */
#include "harrowg9/backupsets/recreate_backup_volume.h"

#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/drives.h"
#include "common/file_copy_helpers.h"
#include "common/ini_file.h"
#include "common/number_formatting.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/backupsets/catalog_command_frame.h"
#include "harrowg9/backupsets/set_entry_names.h"
#include "harrowg9/backupsets/volume_dialog.h"
#include "controls/shell_progress_dlg.h"
#include "harrowg9/disc/disc_back_end.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/disc/mc_burn_dialog.h"
#include "harrowg9/engine/media_checks.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/display_path.h"
#include "platform/base/global_memory.h"
#include "platform/base/times.h"
#include "platform/ui/message_box.h"
#include "records/archive_entry.h"
#include "records/burn_request.h"
#include "records/entry_time_text.h"
#include "records/task_record.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kRecreateFailedText = 206;
constexpr platform::UINT kNotMediaText = 207;
constexpr platform::UINT kCompressedText = 208;
constexpr platform::UINT kNotBlankText = 44000;
constexpr platform::UINT kTitleText = 44001;
constexpr platform::UINT kCancellingText = 44002;
constexpr platform::UINT kScanningText = 44003;
constexpr platform::UINT kCheckingText = 44004;
constexpr platform::UINT kModifiedText = 44005;
constexpr platform::UINT kMissingText = 44006;
constexpr platform::UINT kNoItemsText = 44007;
constexpr platform::UINT kItemsReadyText = 44008;
constexpr platform::UINT kCopyErrorText = 44011;
constexpr platform::UINT kUpdatingCatalogText = 44012;
constexpr platform::UINT kCompletedText = 44013;
constexpr platform::UINT kPreparingText = 44038;
constexpr platform::UINT kCopyingText = 48532;
constexpr platform::UINT kNoDiscSpaceText = 48224;
constexpr platform::UINT kNoFilesText = 65077;
constexpr platform::UINT kCompletedLine = 48137;
constexpr char kFilesSection[] = "Files";
constexpr platform::UINT kStop = platform::MB_OK | platform::MB_ICONSTOP;
constexpr platform::UINT kYesNo = platform::MB_YESNO | platform::MB_ICONQUESTION;

// One file or folder of the volume: where it comes from and its name in the set.
struct VolumeItem {
  std::string source;
  // As stored in the catalog, so a folder's name may end in "\"; ItemText removes it before the
  // name is used as a target.
  std::string name;
  // The size the scan found on disk, not the one in the catalog, since the free space must hold
  // the file as it is now.
  std::uint64_t size = 0;
};

// Entries lie back to back at a fixed size, so entry 3 starts at 3 * kArchiveEntrySize. Nothing is
// checked here: the block must be loaded and the index below the entry count.
ArchiveEntry EntryAt(const ArchiveListing& listing, std::size_t index) {
  return ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(
      listing.entryBlock->data() + index * kArchiveEntrySize, kArchiveEntrySize));
}

// Changes the block in memory only; the catalog file follows when ReplaceZifEntries is called at
// the end of the command.
void StoreEntryAt(ArchiveListing& listing, std::size_t index, const ArchiveEntry& entry) {
  SerializeArchiveEntry(entry,
                        std::span<std::uint8_t, kArchiveEntrySize>(listing.entryBlock->data() + index * kArchiveEntrySize,
                                                                   kArchiveEntrySize));
}

// The catalog's list of original paths by name; nothing when it cannot be read.
std::unique_ptr<CIniFile> ReadFilesSection(const std::string& catalogPath, ZifRunCounters& volumes) {
  ZifStoredBlock block;
  // This call also fills the caller's volume numbers from the header, which RecreateBackupVolume
  // needs to choose a volume.
  if (!ReadZifHeader(catalogPath, ZifBlock::kA, &block, &volumes) || !block.data || block.data->empty()) return nullptr;
  // LoadFromMemory takes a global memory handle, so the bytes are copied into one first. The block
  // stays owned here and is freed before the result is tested, so a failed load does not leak it.
  const platform::HGLOBAL memory = platform::GlobalAlloc(platform::GMEM_MOVEABLE, block.data->size());
  if (memory == nullptr) return nullptr;
  std::memcpy(platform::GlobalLock(memory), block.data->data(), block.data->size());
  platform::GlobalUnlock(memory);
  auto files = std::make_unique<CIniFile>(platform::TRUE);
  const platform::DWORD loaded = files->LoadFromMemory(memory, static_cast<platform::DWORD>(block.data->size()));
  platform::GlobalFree(memory);
  if (loaded == 0) return nullptr;
  return files;
}

// Drops one trailing backslash, so "docs\" becomes "docs"; a lone "\" is kept, because removing it
// would leave an empty path.
std::string ItemText(const std::string& name) {
  std::string text = name;
  if (text.size() > 1 && text.back() == '\\') text.pop_back();
  return text;
}

// Holds the progress window and the items of one volume. Scan must run first, since CopyTo and
// Burn work on the items it gathered. The frame, listing and files are kept by reference and must
// outlive the object.
class VolumeRecreator {
 public:
  VolumeRecreator(const CatalogCommandFrame& frame, ArchiveListing& listing, const CIniFile& files, unsigned volume)
      : frame_(frame), listing_(listing), files_(files), volume_(volume) {
    progress_.SetTitle(FormatResourceString(kTitleText, volume, frame.TaskName().c_str()).c_str());
    progress_.SetCancelMsg(LoadResString(kCancellingText).c_str());
    progress_.SetLine(1, LoadResString(kScanningText).c_str(), platform::FALSE);
    progress_.Start(frame.Owner());
  }
  // Closes the progress window on the caller's early returns too. After Burn, which stops the
  // window itself, this is a second call.
  ~VolumeRecreator() { progress_.Stop(); }

  // The volume's items, each checked against its original; false when the user stopped.
  bool Scan(int firstVolume) {
    // The caller has made sure that the entry block is loaded and the count is above zero; a
    // negative count would become a huge one in this cast.
    const std::size_t count = static_cast<std::size_t>(listing_.entryCount);
    for (std::size_t i = 0; i < count; ++i) {
      ArchiveEntry entry = EntryAt(listing_, i);
      // A set written to one volume may leave the number out.
      const unsigned entryVolume = entry.volume == 0 ? static_cast<unsigned>(firstVolume) : entry.volume;
      if (entryVolume != volume_) continue;
      const std::string name = entry.name.data();
      progress_.SetLine(2, FormatResourceString(kCheckingText, platform::ToDisplayPath(name).c_str()).c_str(), platform::TRUE);
      // The catalog's name is later joined to the target folder, so one that fails the check gets
      // no source and is handled like a missing original.
      const std::string source = IsNameBelowFolder(name) ? ItemText(files_.GetValue(kFilesSection, name)) : std::string();
      platform::ULONGLONG size = 0;
      platform::FILETIME written{};
      const int kind = source.empty() ? PATH_MISSING : GetPathKindSizeAndTime(source, &size, &written);
      if (kind == PATH_MISSING) {
        // Yes leaves this item out of the volume and goes on; any other answer ends the scan.
        if (frame_.Show(FormatResourceString(kMissingText, platform::ToDisplayPath(name).c_str()), kYesNo) != platform::IDYES) return false;
        continue;
      }
      if (kind == PATH_FILE) {
        // The entry keeps its time as text, so the file's time is put into text before the two are
        // compared. A difference in either size or time counts as a change; folders are not
        // compared.
        const std::string time = FormatEntryTimeText(platform::TimeTFromFileTime(written));
        if (size != entry.uncompressedSize || time != entry.timeText.data()) {
          if (frame_.Show(FormatResourceString(kModifiedText, platform::ToDisplayPath(source).c_str()), kYesNo) != platform::IDYES) return false;
          // The totals move by the difference, which must be taken before the entry's sizes are
          // overwritten. A file grown from 1000 to 1500 bytes adds 500; one shrunk from 1500 to
          // 1000 adds -500, which is why both sides are cast to signed.
          listing_.totalUncompressedSize += static_cast<std::int64_t>(size) - static_cast<std::int64_t>(entry.uncompressedSize);
          listing_.totalCompressedSize += static_cast<std::int64_t>(size) - static_cast<std::int64_t>(entry.compressedSize);
          entry.uncompressedSize = entry.compressedSize = size;
          SetEntryTimeText(entry, time.c_str());
          // From here on the listing in memory differs from the catalog file. The flag tells the
          // caller to save the entries, or to read the old ones back when writing fails.
          StoreEntryAt(listing_, i, entry);
          changed_ = true;
        }
      }
      items_.push_back({source, name, size});
      if (progress_.HasUserCancelled()) return false;
    }
    return true;
  }

  // The reference is good only as long as the recreator lives.
  const std::vector<VolumeItem>& Items() const { return items_; }
  bool Changed() const { return changed_; }

  // Each item below `folder`; false when the user stopped.
  bool CopyTo(const std::string& folder) {
    CopyContext context;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const VolumeItem& item = items_[i];
      progress_.SetLine(2, FormatResourceString(kCopyingText, platform::ToDisplayPath(item.source).c_str()).c_str(), platform::TRUE);
      // Positions count from 1, so the first of five items is shown to the copy routine as 1 of 5.
      context.item = static_cast<unsigned>(i + 1);
      context.itemCount = static_cast<unsigned>(items_.size());
      // Only a result of 1 counts as copied. For anything else the user is asked, and Yes moves on
      // to the next item.
      if (CopyItemWithProgress(item.source, ItemText(JoinPath(folder, item.name)), false, &context) != 1 &&
          frame_.Show(FormatResourceString(kCopyErrorText, platform::ToDisplayPath(item.source).c_str()), kYesNo) != platform::IDYES)
        return false;
      // Progress is measured in items, not bytes, so one large file moves the bar no further than
      // a small one.
      progress_.SetProgress(static_cast<platform::DWORD>(i + 1), static_cast<platform::DWORD>(items_.size()));
      if (progress_.HasUserCancelled()) return false;
    }
    return true;
  }

  // The items onto the disc in the drive, each at its place below `folder` there; false when
  // the user stopped or nothing was written.
  bool Burn(const std::string& folder) {
    std::string sources;
    std::string names;
    for (const VolumeItem& item : items_) {
      progress_.SetLine(2, FormatResourceString(kPreparingText, platform::ToDisplayPath(item.source).c_str()).c_str(), platform::TRUE);
      // Both lists hold zero-terminated strings with an extra zero at the end: "C:\a" and "D:\b"
      // become C:\a, zero, D:\b, zero, zero. They run in parallel, the nth name belonging to the
      // nth source, so each item must add to both.
      sources += item.source + '\0';
      names += ItemText(item.name) + '\0';
    }
    sources += '\0';
    names += '\0';
    // A place on the disc has no drive letter: "E:\Sets\Docs" becomes "\Sets\Docs", and a bare
    // "E:" becomes the root.
    const std::string discFolder = folder.size() > 2 && folder[1] == ':' ? folder.substr(2) : std::string("\\");
    // The progress window has to go before the burn dialog or the disc writer takes over.
    progress_.Stop();
    if (UsesDiscWriterServer()) {
      BurnRequest request;
      request.operation = kBurnDialog;
      // The request holds plain pointers into these strings, which therefore must stay unchanged
      // until the call below returns.
      request.discFolder = discFolder.c_str();
      request.sourceList = sources.c_str();
      request.itemPaths = names.c_str();
      RunDiscWriterRequest(&request);
      return request.burned != 0;
    }
    KitBurnJob job;
    job.automatic = 0;
    CMCDBDlg dialog(frame_.Owner(), &job, sources.c_str(), discFolder.c_str(), 0, names.c_str(), std::string(), 1);
    dialog.DoModal();
    return job.burned != 0;
  }

  void ShowLine(platform::UINT id) { progress_.SetLine(2, LoadResString(id).c_str(), platform::FALSE); }

 private:
  const CatalogCommandFrame& frame_;
  ArchiveListing& listing_;
  const CIniFile& files_;
  unsigned volume_;
  CShellProgressDlg progress_;
  std::vector<VolumeItem> items_;
  bool changed_ = false;
};

std::uint64_t VolumeSize(const std::vector<VolumeItem>& items) {
  std::uint64_t size = 0;
  for (const VolumeItem& item : items) size += item.size;
  return size;
}

}  // namespace

// Checks the task and the target first, then lets VolumeRecreator scan and write, and finally
// saves or restores the listing. The user can still back out at several questions before anything
// is written.
void RecreateBackupVolume(CharrowgleamTreeView& tree, platform::HWND owner, platform::HTREEITEM catalogItem,
                          platform::HTREEITEM taskItem) {
  const std::shared_ptr<CCatalogItem> catalog = tree.GetRecord(catalogItem);
  CatalogCommandFrame frame(owner, tree.GetRecord(taskItem).get());
  if (!frame.Held()) return;
  const TaskScriptInfo* summary = frame.Summary();
  if (summary == nullptr) return void(frame.ShowString(kRecreateFailedText, kStop));
  if (summary->removableTarget == 0 && summary->discTarget == 0) return void(frame.ShowString(kNotMediaText, kStop));
  // Volumes are rebuilt by copying the originals as they are, which matches only a backup stored
  // as plain copies.
  if (summary->archiveFormat != kPlainCopies) return void(frame.ShowString(kCompressedText, kStop));
  const std::shared_ptr<ArchiveListing> listing = catalog ? catalog->m_pArchiveListing : nullptr;
  if (!listing) return void(frame.ShowString(kRecreateFailedText, kStop));
  // Entries may not have been loaded yet. A failed read is not reported here; the test of
  // entryBlock before the scan catches it.
  if (listing->entriesPresent != 0 && listing->entryBlock == nullptr) ReadZifEntries(catalog->m_strCatalogPath, *listing);
  ZifRunCounters volumes;
  const std::unique_ptr<CIniFile> files = ReadFilesSection(catalog->m_strCatalogPath, volumes);
  if (!files) return void(frame.ShowString(kRecreateFailedText, kStop));

  std::string target = listing->archivePath;
  // Without a usable first number the volume is taken as 1; the user is asked only when the run
  // spans more than one.
  unsigned volume = static_cast<unsigned>(volumes.first > 0 ? volumes.first : 1);
  if (volumes.last > volumes.first) {
    const std::optional<VolumeChoice> choice = AskVolumeNumber(owner, volumes.first, volumes.last, target);
    if (!choice) return;
    volume = static_cast<unsigned>(choice->number);
    const std::string root = FormatText("%c:\\", choice->drive[0]);
    // Only the drive is exchanged: "E:\Sets\Docs" with drive F gives "F:\Sets\Docs". A target with
    // no drive letter becomes the root "F:\".
    target = target.size() >= 3 && target[1] == ':' ? root + target.substr(3) : root;
  }
  if (target.size() < 2 || target[1] != ':') return void(frame.ShowString(kRecreateFailedText, kStop));
  const std::string root = FormatText("%c:\\", target[0]);
  if (!IsDriveRootEmpty(root) && frame.ShowString(kNotBlankText, kYesNo) != platform::IDYES) return;
  const bool toDisc = IsCdDrivePath(root);
  if (toDisc) {
    const std::unique_ptr<BurnRequest> disc = QueryDiscInDrive(target[0], 0, 0);
    if (disc->result == -1 || disc->freeBytes <= 0) return void(frame.ShowString(kNoDiscSpaceText, kStop));
  }

  bool complete = false;
  bool changed = false;
  // Scan adjusts these totals in the shared listing, so their old values are kept for a write that
  // fails.
  const std::int64_t uncompressedTotal = listing->totalUncompressedSize;
  const std::int64_t compressedTotal = listing->totalCompressedSize;
  {
    // The inner block ends the recreator's life, and with it the progress window, before the
    // closing messages appear.
    VolumeRecreator recreator(frame, *listing, *files, volume);
    if (listing->entryBlock == nullptr || listing->entryCount <= 0)
      return void(frame.ShowString(kNoFilesText, platform::MB_OK | platform::MB_ICONINFORMATION));
    if (!recreator.Scan(volumes.first)) return;
    const std::vector<VolumeItem>& items = recreator.Items();
    if (items.empty()) return void(frame.Show(FormatResourceString(kNoItemsText, volume), kStop));
    if (!toDisc) {
      const std::uint64_t free = CheckTargetFreeSpace(0, owner, target, 1);
      if (free == 0) return;
      if (free < VolumeSize(items))
        return void(frame.Show(FormatText("There is not enough free space on %s for the volume's %s.", root.c_str(),
                                          FormatByteSize(VolumeSize(items)).c_str()),
                               kStop));
    }
    if (frame.Show(FormatResourceString(kItemsReadyText, static_cast<unsigned>(items.size())),
                   platform::MB_OKCANCEL | platform::MB_ICONINFORMATION) != platform::IDOK)
      return;
    complete = toDisc ? recreator.Burn(target) : recreator.CopyTo(target);
    changed = recreator.Changed();
    if (complete && changed) recreator.ShowLine(kUpdatingCatalogText);
  }
  // The catalog changes only with a volume that was written whole.
  if (!complete) {
    // The scan changed the shared listing, but the volume was not finished: the entries are read
    // again from the catalog file, which is still untouched, and the saved totals are put back.
    if (changed) {
      ReadZifEntries(catalog->m_strCatalogPath, *listing);
      listing->totalUncompressedSize = uncompressedTotal;
      listing->totalCompressedSize = compressedTotal;
    }
    return;
  }
  // The volume is already written at this point, so a failed catalog update goes to the log and
  // does not stop the command.
  if (changed && ReplaceZifEntries(catalog->m_strCatalogPath, *listing) != 1)
    frame.LogFailure(FormatText("Failed to update the catalog %s", platform::ToDisplayPath(catalog->m_strCatalogPath).c_str()));
  frame.ShowString(kCompletedText, platform::MB_OK | platform::MB_ICONINFORMATION);
  frame.Complete(kCompletedLine, frame.TaskName());
}

}  // namespace harrowg9
