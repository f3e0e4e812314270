/*
 * Describes the one file at the job's target path as a serialized archive entry, so that a backup
 * not made as an archive still gets a listing and history totals. The file must still be at that
 * path when this runs, because its size, time and attributes are read from there. A run without a
 * listing skips all of that and goes straight to the closing status and message.
 */
#include "harrowg9/engine/single_file_catalog.h"

#include <span>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/task_job.h"
#include "records/archive_listing.h"
#include "platform/base/file_attributes.h"
#include "platform/base/times.h"
#include "platform/ui/prompter.h"
#include "records/archive_entry.h"
#include "records/entry_time_text.h"
#include "records/history_record.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kSavingBackupInformationText = 48202;
constexpr platform::UINT kStartToCreateCatalogText = 48112;
constexpr platform::UINT kSystemStateBackedUpText = 48187;
constexpr std::int32_t kPlainFolderArchiveType = 12;

}  // namespace

int CatalogSingleFileBackup(CTaskJob& job, HistoryRecord& history, const std::string& remoteFolder,
                            CDoubleProgress* progress) {
  const bool progressShown = progress != nullptr && progress->HasWindow();
  // Without a progress window the closing message belongs to the main window instead.
  const platform::HWND messageWindow = progressShown ? progress->GetSafeHwnd() : MainWindowHandle.load();
  if (progressShown) {
    progress->ResetProgress();
    progress->DisableCancel();
    progress->SetStatusText(LoadResString(kSavingBackupInformationText));
    progress->ShowBusyIndicator();
  }

  if (job.m_run.listing != nullptr) {
    ArchiveListing& listing = *job.m_run.listing;
    listing.folderCount = 0;
    listing.totalCompressedSize = listing.totalUncompressedSize = 0;
    listing.savingPercent = 100;
    listing.entryCount = 0;
    listing.archiveType = kPlainFolderArchiveType;
    // The listing holds its block by a plain pointer, so the earlier block is freed before one
    // with room for a single entry replaces it.
    delete listing.entryBlock;
    listing.entryBlock = new ListingBlock(kArchiveEntrySize);

    const std::string& path = job.m_strTargetPath;
    ArchiveEntry entry;
    SetEntryName(entry, path.c_str());
    entry.method = kEntryMethodForeign;
    platform::ULONGLONG size = 0;
    platform::FILETIME written{};
    if (GetPathKindSizeAndTime(path, &size, &written) == PATH_FILE) {
      // Only the low byte of the attributes is kept, so 0x2020 becomes 0x20; the encrypted flag is
      // added afterwards.
      entry.attributes = platform::GetFileAttributes(path) & 0xFF;
      if (job.m_bEncrypt && !job.m_strCode.empty()) entry.attributes |= kEntryEncrypted;
      // The file is listed as it lies, without compression, so both sizes are its length.
      entry.uncompressedSize = entry.compressedSize = size;
      // The usual entry time, seconds included, so the catalog reads like any other.
      SetEntryTimeText(entry, FormatEntryTimeText(platform::TimeTFromFileTime(written)).c_str());
      // The length leaves out the separator: for D:\b\s.bkf the last backslash is at index 4, and
      // the folder part "D:\b" is 4 long.
      const std::size_t separator = path.find_last_of('\\');
      entry.folderPartLength = separator == std::string::npos ? 0 : static_cast<std::uint16_t>(separator);
      // The block receives a copy of the entry's fields, so every field must be set before this
      // step.
      SerializeArchiveEntry(entry, std::span<std::uint8_t, kArchiveEntrySize>(listing.entryBlock->data(), kArchiveEntrySize));
      listing.entryCount = 1;
      listing.entriesPresent = 1;
      listing.totalUncompressedSize = listing.totalCompressedSize = static_cast<std::int64_t>(size);
      // The record's totals change only when the file was found; otherwise they keep what they
      // held.
      history.totalUncompressedSize = history.totalCompressedSize = size;
      LogRunLine(job, kStartToCreateCatalogText, kRunLogBlack);
      listing.archivePath = JoinPath(remoteFolder, GetFileNamePart(path));
    } else {
      delete listing.entryBlock;
      listing.Reset();
    }
  }
  // Set even when the file was missing, and over any earlier status. A caller that needs another
  // status must save it before the call and put it back afterwards.
  history.status = kHistoryStatusDone;
  job.m_bArchiveMade = 1;

  if (!job.m_bNoMessages) {
    platform::MessageBox(messageWindow, LoadResString(kSystemStateBackedUpText), LoadResString(kApplicationTitle),
                         platform::MB_OK | platform::MB_ICONINFORMATION | platform::MB_SETFOREGROUND);
  }
  if (progressShown) progress->HideBusyIndicator();
  return 1;
}

}  // namespace harrowg9
