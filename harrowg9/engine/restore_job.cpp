/*
 * Gives the restore workers their common ground: status lines and cancelling through the progress
 * window, questions to the user, bounded access to the archive listing, and the wording and
 * ranking of failures. The progress window is optional; without it status lines are dropped and a
 * run never counts as cancelled. A worker first calls TakeRestoreTotals, then expands its
 * selection with ParseRestoreSelection and reads entries by index. Failed members gather in the
 * job, from which they are reported and weighed into one result, and PostRestoreDone tells the
 * restore thread that the work has ended.
 */
#include "harrowg9/engine/restore_job.h"

#include <charconv>

#include "common/drives.h"
#include "common/files_block.h"
#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "common/run_log_scope.h"
#include "common/task_log.h"
#include "controls/backup_drive_question.h"
#include "controls/skip_report.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/disc/cd_prompt.h"
#include "harrowg9/listing/listing_block.h"
#include "harrowg9/runner/double_progress.h"
#include "platform/base/display_path.h"
#include "platform/kernel/message_loop.h"
#include "platform/ui/message_box.h"
#include "records/archive_listing.h"
#include "zipengine/result_codes.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kLocateBackupText = 48518;
constexpr platform::DWORD kTaskLogLimit = 100000;  // kilobytes, as the restore wizard's own lines

}  // namespace

// The job owns the block, so it must come from the matching global allocator and must not be freed
// elsewhere.
CRestoreJob::~CRestoreJob() { platform::GlobalFree(filesBlock); }

void SetRestoreStatus(const CRestoreJob& job, const std::string& text, int iconKind) {
  if (job.progress) job.progress->SetStatusText(text, iconKind);
}

bool RestoreCancelled(const CRestoreJob& job) { return job.progress && job.progress->IsCancelled() != 0; }

platform::HWND RestoreOwner(const CRestoreJob& job) { return job.ownerWindow != 0 ? job.ownerWindow : job.mainWindow; }

// Asks for the medium that holds the backup. OK accepts the letter held by the dialog; the
// change-drive answer leads to a second question, and the first character of its reply becomes the
// letter, so "E:\" gives E. Any other answer, or an empty reply, returns false and the caller has
// to stop waiting for the medium.
bool AskForRestoreMedium(const CRestoreJob& job, const std::string& shownPath, char& driveLetter) {
  const int answer = CCDChangeDrive(RestoreOwner(job),
                                    FormatResourceString(kLocateBackupText, platform::ToDisplayPath(shownPath).c_str()),
                                    driveLetter, IsRemovableDrivePath(shownPath) ? 1 : 0)
                         .DoModal();
  if (answer == platform::IDOK) return true;
  if (answer != kChangeDriveAnswer) return false;
  const std::optional<std::string> chosen = AskBackupDrive(RestoreOwner(job));
  if (!chosen || chosen->empty()) return false;
  driveLetter = (*chosen)[0];
  return true;
}

void ShowRestoreSkipReport(const CRestoreJob& job) {
  if (job.skippedFiles.empty()) return;
  // Where nobody sees the report, the task's log keeps the names (when the task logs at all).
  std::unique_ptr<CLog> taskLog;
  if (!job.taskName.empty() && ReadSetting(settings::kLog) != 0)
    taskLog = std::make_unique<CLog>(JoinPath(GetProcessFolder(ProcessFolder::LogFolderPath), job.taskName + ".log"),
                                     kTaskLogLimit, platform::FALSE);
  // Declared after the log, so it is destroyed first and does not outlive the log it points to.
  // The pointer is null for a restore without a task or with logging switched off.
  const RunLogScope scope(taskLog.get());
  ShowSkipReport(RestoreOwner(job), job.skippedFiles);
}

void TakeRestoreTotals(CRestoreJob& job) {
  // Zero selected means the whole listing. The number is written back because
  // ParseRestoreSelection relies on it later.
  if (job.selectedCount == 0) job.selectedCount = ListingEntryCount(job);
  job.totalFiles = static_cast<unsigned long>(job.selectedCount);
  job.counters->totalFiles = job.totalFiles;
  if (job.progress) job.progress->SetTotalFiles(static_cast<unsigned>(job.totalFiles));
}

// Trusts neither number alone: the listing's own count is limited to the whole records the block
// holds. A count of 10 over a block of seven and a half records gives 7. A missing listing or
// block gives 0, so loops over it do nothing.
int ListingEntryCount(const CRestoreJob& job) {
  const ArchiveListing* listing = job.listing.get();
  if (listing == nullptr || listing->entryBlock == nullptr || listing->entryCount <= 0) return 0;
  const auto stored = static_cast<int>(listing->entryBlock->size() / kArchiveEntrySize);
  return std::min(listing->entryCount, stored);
}

// Parses the stored record anew on each call, so a caller that needs entries repeatedly should
// keep its copies, as RunForeignRestore does. An index outside the listing gives no value.
std::optional<ArchiveEntry> ListingEntryAt(const CRestoreJob& job, int index) {
  if (index < 0 || index >= ListingEntryCount(job)) return std::nullopt;
  return ParseArchiveEntry(StoredEntry(*job.listing->entryBlock, static_cast<std::size_t>(index)));
}

// Reads numbers that each end with a bar: "3|7|12|" gives 3, 7 and 12. An empty text selects 0 to
// count - 1. False means a malformed piece, and the list may then hold the numbers before it.
// Ranges are not checked, so callers must compare each index with the listing.
bool ParseRestoreSelection(const std::string& selection, int count, std::vector<int>& indexes) {
  indexes.clear();
  if (selection.empty()) {
    for (int i = 0; i < count; ++i) indexes.push_back(i);
    return true;
  }
  std::size_t start = 0;
  for (std::size_t bar = selection.find('|'); bar != std::string::npos; bar = selection.find('|', start)) {
    const std::string_view piece(selection.data() + start, bar - start);
    int index = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), index);
    // Rejects an empty piece, a number too large for int, and one with anything after its digits,
    // such as "4x".
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size()) return false;
    indexes.push_back(index);
    start = bar + 1;
  }
  return true;
}

// Falls back to the bare number when the table has no text: an unlisted 200 reads "Error U200".
std::string UnzipResultText(int code) {
  if (const zipengine::ResultText* text = zipengine::FindResultText(code, false); text != nullptr && text->text) {
    return text->text;
  }
  return FormatText("Error U%d", code);
}

namespace {

std::string FailureReason(int code) {
  switch (code) {
    case kOriginalPlaceUnknown:
      return "its original location is unknown";
    case zipengine::kUnzipBadCrc:
      return "bad CRC";
    case zipengine::kUnzipCannotCreate:
      return "it cannot be created";
    case zipengine::kUnzipWrongCode:
      return "wrong decryption code";
    case zipengine::kUnzipDestinationFull:
      return "the disk is full";
    case zipengine::kUnzipEncryptedSkipped:
      return "encrypted, no decryption code";
    case zipengine::kUnzipUnsupportedMethod:
      return "unsupported compression method";
    case zipengine::kUnzipUnexpectedEnd:
    case zipengine::kUnzipBadStructure:
      return "its data in the archive is damaged";
    case zipengine::kUnzipCannotOpen:
      return "its source cannot be opened";
    default:
      return UnzipResultText(code);
  }
}

// Ranks codes for WorstRestoreResult: 0 for success, 1 for members passed over, 2 for ordinary
// failures and 3 for what ends a whole run, a cancel or a full disk. A code not listed here counts
// as 2.
int Severity(int code) {
  switch (code) {
    case zipengine::kUnzipOk:
      return 0;
    case zipengine::kUnzipNothingToExtract:
    case zipengine::kUnzipSkipped:
    case zipengine::kUnzipEncryptedSkipped:
      return 1;
    case zipengine::kUnzipCancelled:
    case zipengine::kUnzipDestinationFull:
      return 3;
    default:
      return 2;
  }
}

}  // namespace

// A reason supplied by the worker wins over the one derived from the code. The strings made for
// the arguments live only until this statement ends, so their c_str pointers must not be stored
// for later use.
std::string FailedMemberText(const FailedMember& member) {
  return FormatText("'%s' not restored: %s", platform::ToDisplayPath(member.name).c_str(),
                    member.reason.empty() ? FailureReason(member.code).c_str() : member.reason.c_str());
}

// Reports from the given position to the end, which lets a caller name only the failures added
// since its last report.
void ReportFailedMembers(const CRestoreJob& job, std::size_t first) {
  for (std::size_t i = first; i < job.failedMembers.size(); ++i)
    SetRestoreStatus(job, FailedMemberText(job.failedMembers[i]), kIconError);
}

int WorstRestoreResult(int engineResult, const std::vector<FailedMember>& failed) {
  int worst = engineResult;
  for (const FailedMember& member : failed) {
    // A member that has no place to go could not be created anywhere.
    const int code = member.code == kOriginalPlaceUnknown ? zipengine::kUnzipCannotCreate : member.code;
    // Only a strictly worse code replaces the current one, so among equals the engine's result or
    // the earliest member stays. Success with a bad CRC (2) and then a full disk (3) ends as the
    // full disk.
    if (Severity(code) > Severity(worst)) worst = code;
  }
  return worst;
}

// Null stands for a job without a files block, so callers must test the result. The block itself
// stays with the job.
std::unique_ptr<FolderMap> LoadJobFolderMap(const CRestoreJob& job) {
  if (job.filesBlock == nullptr || job.filesBlockSize == 0) return nullptr;
  return LoadFilesBlockMap(job.filesBlock, job.filesBlockSize, false);
}

// Returns before the thread has handled the message, so a worker must have set job.result and its
// status line by now.
void PostRestoreDone(const CRestoreJob& job, int finished) {
  platform::PostThreadMessage(job.restoreThread, UM_RESTORE_DONE, 0, finished);
}

}  // namespace harrowg9
