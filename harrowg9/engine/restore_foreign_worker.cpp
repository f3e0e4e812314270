/*
 * Restores the selected members of an archive one at a time in two moves: the format's reader
 * extracts a member into a holding folder below the destination, then DecideOverwrite compares its
 * final path with what is there and PlaceMember moves it. A member that fails is recorded in the
 * job and the loop goes on, while a cancel leaves the loop. The holding folder is removed after
 * the loop in both cases. Each way out posts the end of the restore once, and job.result becomes 1
 * only when no member failed and the run was not stopped.
 */
#include "harrowg9/engine/restore_foreign_worker.h"

#include <optional>
#include <vector>

#include "common/date_stamps.h"
#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "common/shell_file_helpers.h"
#include "archivers/foreign_reader.h"
#include "harrowg9/engine/restore_job.h"
#include "harrowg9/engine/restore_questions.h"
#include "harrowg9/engine/restore_zip_worker.h"
#include "harrowg9/runner/double_progress.h"
#include "platform/base/display_path.h"
#include "platform/base/file_operations.h"
#include "platform/base/last_error.h"
#include "platform/base/times.h"
#include "records/archive_listing.h"
#include "zipengine/result_codes.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kFinishedStatus = 65375;
constexpr platform::UINT kSkipStatus = 65376;
constexpr platform::UINT kNothingToRestoreStatus = 61258;
constexpr platform::UINT kExtractingStatus = 65081;

enum class Decision { kWrite, kRename, kKeep, kCancel };

// The entry's time (its text, local) against the existing file's.
bool ExistingIsOlder(const std::string& target, const ArchiveEntry& entry) {
  platform::ULONGLONG size = 0;
  platform::FILETIME written{}, local{};
  GetPathKindSizeAndTime(target, &size, &written);
  // The disk time is in UTC and the entry's text is local, so the two can be compared only after
  // this conversion.
  platform::FileTimeToLocalFileTime(&written, &local);
  platform::SYSTEMTIME entryTime{};
  ParseDateStamp(entryTime, entry.timeText.data());
  // An entry without a usable date cannot prove the file older, so the file is kept.
  if (entryTime.wYear == 0) return false;
  platform::FILETIME entryFile{};
  platform::SystemTimeToFileTime(&entryTime, &entryFile);
  // Strictly older: a file from 14:00 gives way to an entry from 14:05, but equal times keep the
  // file.
  return platform::FileTimeToU64(local) < platform::FileTimeToU64(entryFile);
}

Decision DecideOverwrite(CRestoreJob& job, const ArchiveEntry& entry, const std::string& target) {
  // The overwrite option matters only where a file already stands; otherwise the member is
  // written, even under kOverwriteRename.
  if (GetPathKindAndSize64(target, nullptr) != PATH_FILE) return Decision::kWrite;
  switch (job.extract->m_nOverwrite) {
    case kOverwriteNever:
      return Decision::kKeep;
    case kOverwriteOlder:
      return ExistingIsOlder(target, entry) ? Decision::kWrite : Decision::kKeep;
    case kOverwriteAsk: {
      // An answer for all files is stored in the job, so the question is not asked again for later
      // members.
      if (job.overwriteAnswer == kAnswerYesToAll) return Decision::kWrite;
      if (job.overwriteAnswer == kAnswerNoToAll) return Decision::kKeep;
      const int answer = AskOverwriteExisting({target, entry, RestoreOwner(job)});
      if (answer == kReplaceAll) job.overwriteAnswer = kAnswerYesToAll;
      if (answer == kKeepAll) job.overwriteAnswer = kAnswerNoToAll;
      if (answer == kCancelRestore) return Decision::kCancel;
      // An answer other than the two that replace keeps the existing file.
      return answer == kReplaceFile || answer == kReplaceAll ? Decision::kWrite : Decision::kKeep;
    }
    case kOverwriteRename:
      return Decision::kRename;
    default:
      return Decision::kWrite;
  }
}

// Why a reader could not write a member, from the error it left.
std::string ReaderFailureReason(platform::DWORD error) {
  switch (error) {
    case platform::ERROR_INVALID_DATA:
      return "it is damaged in the archive";
    case platform::ERROR_HANDLE_EOF:
      return "the archive ends inside it";
    case platform::ERROR_DISK_FULL:
    case platform::ERROR_HANDLE_DISK_FULL:
      return "the disk is full";
    case platform::ERROR_INVALID_NAME:
      return "its stored name cannot be used below the target folder";
    case platform::ERROR_NOT_FOUND:
      return "it is no longer in the archive";
    // Other codes are shown by number, for example "it cannot be created (error 5)". The text
    // suits failed moves as well, since PlaceMember's errors are worded here too.
    default:
      return FormatText("it cannot be created (error %lu)", static_cast<unsigned long>(error));
  }
}

// Puts an extracted member in its place as the decision says; false when it could not.
bool PlaceMember(const std::string& extracted, const std::string& target, Decision decision,
                 const RenameFormats& formats) {
  // A move does not create missing folders, so the target's folder has to exist first.
  CreateDirectoryTree(GetFolderPart(target));
  if (decision == Decision::kRename) return platform::MoveFile(extracted, MakeUniqueName(target, formats)) != 0;
  // Replacing must be asked for, as kWrite also covers a target that exists. The flags do not
  // allow copying, so the move works only within one volume; this is why the holding folder is
  // made below the destination.
  return platform::MoveFileEx(extracted, target, platform::MOVEFILE_REPLACE_EXISTING) != 0;
}

}  // namespace

int RunForeignRestore(CRestoreJob& job) {
  const ForeignFormat* format = FindForeignFormat(job.sourceKind);
  const int count = ListingEntryCount(job);
  // Must run before the selection is parsed: it turns a selected count of 0 into the whole
  // listing, and an empty selection is expanded to exactly that count.
  TakeRestoreTotals(job);
  std::vector<ArchiveEntry> entries;
  // The count comes from ListingEntryCount, so each lookup here yields an entry. The readers get
  // the whole list plus an index.
  for (int i = 0; i < count; ++i) entries.push_back(*ListingEntryAt(job, i));
  std::vector<int> indexes;
  if (format == nullptr || !ParseRestoreSelection(job.selection, job.selectedCount, indexes)) {
    SetRestoreStatus(job, LoadResString(kNothingToRestoreStatus), kIconError);
    PostRestoreDone(job, 0);
    return 0;
  }
  RenameFormats renameFormats;
  BuildRenameFormats(job.extract->m_strRenameMask, renameFormats, 1);
  const bool keepFolders = job.extract->m_bRestorePaths != 0;
  const std::string destination = RemoveTrailingBackslash(job.destination);
  // The readers replace what they find, and only they know the names they write: each member
  // is written into a folder of the run's own first, then put in its place by the overwrite rule.
  const std::string holding = MakeUniqueName(JoinPath(destination, ".hg-restore"), renameFormats);
  int restored = 0;
  bool stopped = false;
  for (const int index : indexes) {
    ++job.counters->currentFile;
    // ParseRestoreSelection does not check ranges, so an index outside the listing is dropped
    // here; it still counts towards progress.
    if (index < 0 || index >= count) continue;
    const ArchiveEntry& entry = entries[static_cast<std::size_t>(index)];
    const std::string name = entry.name.data();
    if (RestoreCancelled(job)) {
      stopped = true;
      break;
    }
    if (job.progress) {
      job.progress->SetFileProgress(job.counters->currentFile, 0, 0, "");
      job.progress->SetStatusText(LoadResString(kExtractingStatus) + platform::ToDisplayPath(name), kIconExtracting);
    }
    std::string extracted;
    // Cleared so that an error left by an earlier member is not given as this one's reason.
    platform::SetLastError(platform::ERROR_SUCCESS);
    bool done = format->extract(ForeignMember{job.archivePath, holding, index, entries, keepFolders}, extracted) != 0 &&
                extracted.size() > holding.size() + 1;
    // The error is read at once, before other calls can overwrite it.
    std::string reason = done ? std::string() : ReaderFailureReason(platform::GetLastError());
    Decision decision = Decision::kWrite;
    std::string target;
    if (done) {
      // Cutting off the holding folder and its separator leaves the name the reader chose. With
      // holding "C:\out\.hg-restore", 18 characters, the cut is at 19:
      // "C:\out\.hg-restore\docs\a.txt" gives "docs\a.txt" and the target "C:\out\docs\a.txt".
      target = JoinPath(destination, extracted.substr(holding.size() + 1));
      decision = DecideOverwrite(job, entry, target);
      if (decision == Decision::kCancel) {
        // The member just extracted stays in the holding folder and goes when that is deleted.
        stopped = true;
        break;
      }
      if (decision == Decision::kKeep) {
        // A kept file is neither restored nor failed, so it does not stop the run from ending
        // well.
        platform::DeleteFile(extracted);
        SetRestoreStatus(job, FormatResourceString(kSkipStatus, platform::ToDisplayPath(name).c_str()), kIconSkipped);
        continue;
      }
      done = PlaceMember(extracted, target, decision, renameFormats);
      if (!done) reason = ReaderFailureReason(platform::GetLastError());
    }
    if (done) {
      ++restored;
      continue;
    }
    // Every member not restored is named with its reason, and the run goes on with the next: the
    // members after it may well be whole. The run then ends unfinished.
    job.failedMembers.push_back({name, zipengine::kUnzipCannotCreate, static_cast<std::uint32_t>(index), reason});
    // Starts at the newest entry, so members reported earlier are not repeated.
    ReportFailedMembers(job, job.failedMembers.size() - 1);
    // Ignoring errors adds the name to the skip report only; the member remains in failedMembers
    // and the run still ends unfinished.
    if (job.extract->m_bIgnoreError) job.skippedFiles.push_back(name);
  }
  // Done after the loop for stopped runs too. Members already moved to their targets stay there.
  DeleteFolderTree(holding);
  if (stopped) {
    PostRestoreDone(job, 0);
    return 0;
  }
  ShowRestoreSkipReport(job);
  if (!job.failedMembers.empty()) {
    SetRestoreStatus(job,
                     FormatText("%zu file(s) could not be restored from '%s'", job.failedMembers.size(),
                                platform::ToDisplayPath(job.archivePath).c_str()),
                     kIconError);
    PostRestoreDone(job, 0);
    return 0;
  }
  job.result = 1;
  // Reached without failures but with nothing placed, for instance when each existing file was
  // kept; the result is still 1.
  if (restored == 0) {
    SetRestoreStatus(job, LoadResString(kNothingToRestoreStatus), kIconInformation);
  } else {
    SetRestoreStatus(job, FormatResourceString(kFinishedStatus, platform::ToDisplayPath(job.archivePath).c_str()),
                     kIconDone);
  }
  PostRestoreDone(job, 0);
  return 0;
}

}  // namespace harrowg9
