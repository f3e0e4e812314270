/*
 * Takes a finished archive to the run's listing, its journal status and totals, and the closing
 * message. CreateBackupCatalog sends a disc target off to be burnt and verified; otherwise the
 * archive is listed, or an empty listing stands in when the task wants no catalog. The steps share
 * job.m_run, whose listing and history must exist beforehand. The status is settled before the
 * user is told, since the message is chosen by it, and the archive bits are cleared last.
 */
#include "harrowg9/engine/backup_catalog.h"

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/disc/cd_prompt.h"
#include "common/md5.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/disc_burn_stage.h"
#include "harrowg9/engine/item_naming.h"
#include "harrowg9/engine/run_file_helpers.h"
#include "harrowg9/engine/run_listing_totals.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/listing/archive_listing_dispatch.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/runner/run_hold.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/display_path.h"
#include "platform/kernel/window_requests.h"
#include "platform/ui/message_box.h"
#include "records/archive_listing.h"
#include "records/history_record.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kSavingStatus = 48202;
constexpr platform::UINT kCreatingCatalogStatus = 48201;
constexpr platform::UINT kCreatingCatalogLine = 48112;
constexpr platform::UINT kListingStatus = 48275;
constexpr platform::UINT kCatalogIncompleteText = 48268;
constexpr platform::UINT kInsertLastDiscText = 48049;
constexpr platform::UINT kFinishedText = 65457;
constexpr int kDuplicateFiles = 2;
constexpr int kVerifyFull = 2;
constexpr char kCreatingMd5Status[] = "Creating MD5...";

}  // namespace

void EmptyRunListing(ArchiveListing& listing, const std::string& archivePath, const CTaskJob& job) {
  InitArchiveListingHeader(listing);
  listing.entryCount = 0;
  listing.folderCount = 0;
  listing.totalCompressedSize = listing.totalUncompressedSize = 0;
  listing.archiveType = 0;
  listing.archivePath = archivePath;
  listing.plainCopy = job.m_nArchiveFormat == kDuplicateFiles ? 1 : 0;
}

bool IsFileOfSize(const std::string& path, std::uint64_t size) {
  platform::ULONGLONG actual = 0;
  // The kind is tested first, so the size counts only for a file. With an expected 1000 bytes a
  // file of 400 is refused, which keeps a wrong or partial volume of the same name from passing.
  return GetPathKindAndSize64(path, &actual) == PATH_FILE && (size == 0 || actual == size);
}

namespace {

// The last volume on the removable medium: asked for until it is there or the user gives up.
bool WaitForLastVolume(CTaskJob& job, const std::string& archivePath, platform::HWND owner) {
  // Each OK leads to another look at the medium, so a wrong disc brings the prompt back. A silent
  // run gives up at the first miss, as nobody is there to answer.
  while (!IsFileOfSize(archivePath, job.m_run.lastVolumeSize)) {
    if (job.m_bNoMessages) return false;
    CCDPromt prompt(owner, LoadResString(kInsertLastDiscText), job.m_run.targetDrive);
    if (prompt.DoModal() != platform::IDOK) return false;
  }
  return true;
}

// The entries are held compactly: the run only writes them into its catalog.
bool ListArchive(CTaskJob& job, std::string& archivePath, platform::HWND owner, CDoubleProgress* progress) {
  TaskRunState& run = job.m_run;
  ArchiveListing& listing = *run.listing;
  const platform::HWND progressWindow = progress != nullptr ? progress->GetSafeHwnd() : 0;
  if (progress != nullptr) progress->SetStatusText(LoadResString(kCreatingCatalogStatus));
  if (job.m_bRemovableTarget) {
    if (!WaitForLastVolume(job, archivePath, owner)) {
      // Giving up still leaves a listing that names the archive; the false return then marks the
      // catalog incomplete.
      EmptyRunListing(listing, archivePath, job);
      return false;
    }
    LogRunLine(job, kCreatingCatalogLine, kRunLogBlack);
    if (progress != nullptr) progress->SetStatusText(LoadResString(kListingStatus));
    return OpenArchiveListing(archivePath, listing, owner, job.m_bNoMessages != 0, nullptr, progressWindow, false,
                              run.log.get(), false, ListedEntryForm::kCompact) != 0;
  }
  LogRunLine(job, kCreatingCatalogLine, kRunLogBlack);
  if (!OpenArchiveListing(archivePath, listing, owner, job.m_bNoMessages != 0, nullptr, progressWindow,
                          run.targetDriveKind.fixed, nullptr, false, ListedEntryForm::kCompact)) {
    return false;
  }
  // Only after the listing has been read may the path change to the one on the server, because the
  // archive is opened by the old path. The caller's string changes too, so the message to the user
  // shows the server's path.
  if (job.m_nRemoteKind != 0) archivePath = listing.archivePath = JoinPath(run.remoteFolder, GetFileNamePart(archivePath));
  return true;
}

void TellUser(CTaskJob& job, const std::string& archivePath, platform::HWND owner) {
  if (job.m_bNoMessages) return;
  // Reads the status set earlier in the stage: anything other than done gives the text about the
  // incomplete catalog.
  const bool done = job.m_run.history->status == kHistoryStatusDone;
  const std::string text = done ? FormatResourceString(kFinishedText, platform::ToDisplayPath(archivePath).c_str())
                                : LoadResString(kCatalogIncompleteText);
  if (owner != 0) platform::SetForegroundWindow(owner);
  AskRunQuestion(owner, text, platform::MB_OK | platform::MB_ICONINFORMATION);
}

// Does nothing after an upload, where naming is null, nor for a task that selects by archive bit
// only, even if it asks for the reset.
void ClearArchiveBits(const CTaskJob& job, const ItemNamingContext* naming) {
  if (naming != nullptr && job.m_pAdvanced->m_bResetArchiveBit && !job.m_pAdvanced->m_bArchiveBitOnly) {
    for (const std::string& path : naming->archiveBitPaths) ClearArchiveAttribute(path);
  }
}

// The archive made for a disc: its MD5 is taken, it is burnt, and it is cataloged from the disc.
void CatalogDiscArchive(CTaskJob& job, std::string& archivePath, ItemNamingContext* naming) {
  TaskRunState& run = job.m_run;
  if (naming != nullptr && naming->listFile) AttachListToListing(job, *naming->listFile);
  // Derived from the final target, not from archivePath, which is where the archive was built
  // before burning.
  run.discArchivePath = DiscPathOfTarget(run.finalTarget);
  platform::ULONGLONG size = 0;
  if (GetPathKindAndSize64(archivePath, &size) == PATH_FILE) {
    // Recorded before the burn, so that the size of the archive is known to the steps that follow.
    run.lastVolumeSize = size;
    // The digest means reading the whole archive once more, so it is taken only for a full verify
    // or when the disc is to carry MD5s. It comes from the file as it was before burning.
    if (job.m_pCD->m_nVerify == kVerifyFull || job.m_pCD->m_bDiscMd5) {
      if (CDoubleProgress* progress = JobProgress(job)) progress->SetStatusText(kCreatingMd5Status);
      cMD5 digest;
      job.m_md5List.push_back(MakeStoredDigest(digest.FileDigestText(archivePath)));
    }
    // A failed burn skips the verification. With no file at the path there is nothing to burn
    // here, and the branch below goes straight to verifying.
    if (BurnArchiveToDisc(job, archivePath)) VerifyDiscArchive(job, archivePath);
  } else {
    VerifyDiscArchive(job, archivePath);
  }
  ClearArchiveBits(job, naming);
}

}  // namespace

void CreateBackupCatalog(CTaskJob& job, std::string& archivePath, ItemNamingContext* naming, int zipResult) {
  // A disc target leaves here: zipResult is not looked at and none of the status or message steps
  // below run.
  if (job.m_bDiscTarget) return CatalogDiscArchive(job, archivePath, naming);
  TaskRunState& run = job.m_run;
  ArchiveListing& listing = *run.listing;
  HistoryRecord& history = *run.history;
  CDoubleProgress* progress = JobProgress(job);
  const platform::HWND owner = RunMessageWindow(job);
  if (progress != nullptr) {
    progress->ShowBusyIndicator();
    progress->SetStatusText(LoadResString(kSavingStatus));
  }
  if (naming != nullptr && naming->listFile) AttachListToListing(job, *naming->listFile);
  job.m_bArchiveMade = 1;
  // Assumes success; only a failed listing below lowers it to incomplete.
  history.status = kHistoryStatusDone;
  HoldRunAtStage("catalog");

  if (job.m_bNoCatalog) {
    // The journal's totals are not set in this case.
    EmptyRunListing(listing, archivePath, job);
  } else if (ListArchive(job, archivePath, owner, progress)) {
    history.totalUncompressedSize = static_cast<std::uint64_t>(listing.totalUncompressedSize);
    history.totalCompressedSize = static_cast<std::uint64_t>(listing.totalCompressedSize);
  } else {
    LogJobLine(job, LoadResString(kCatalogIncompleteText));
    history.status = kHistoryStatusCatalogIncomplete;
    // Without a listing to take totals from, the uncompressed size is summed from the job's files;
    // the compressed total is not set here.
    history.totalUncompressedSize = SumFileSizes(job);
  }

  // The closing line waits for the catalog and the run's records: a catalog that cannot be
  // written is the run's outcome, not a line after "Backed up successfully".
  if (zipResult == 0) {
    // Only a flag is set on success, whereas an engine error is reported at once.
    run.closingAfterRecords = true;
  } else {
    ReportRunError(zipResult, &job);
  }
  // The indicator goes before TellUser, which may hold the run at a message box until the user
  // answers.
  if (progress != nullptr) progress->HideBusyIndicator();
  TellUser(job, archivePath, owner);

  ClearArchiveBits(job, naming);
}

}  // namespace harrowg9
