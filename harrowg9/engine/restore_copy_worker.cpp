/*
 * Restores entries that lie as plain files and folders in a backup folder: one worker copies them
 * itself, the other, for an FTP source, creates the folders and queues the files for a download
 * started by message. Both prepare paths and selection alike, then take each entry through target
 * mapping, overwrite rule and outcome, sharing a CopyRun and the job's list of failures. The
 * copying worker first waits for the entry's source and may ask for a volume or medium. It sets
 * folder modes after its loop and posts the end of the run last.
 */
#include "harrowg9/engine/restore_copy_worker.h"

#include <optional>
#include <vector>

#include "common/date_stamps.h"
#include "common/drives.h"
#include "common/file_copy_helpers.h"
#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/engine/restore_job.h"
#include "harrowg9/engine/restore_questions.h"
#include "harrowg9/engine/restore_target_rules.h"
#include "harrowg9/engine/restore_zip_worker.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/listing/archive_kinds.h"
#include "harrowg9/runner/double_progress.h"
#include "platform/base/display_path.h"
#include "platform/base/file_status.h"
#include "platform/base/times.h"
#include "platform/kernel/message_loop.h"
#include "platform/ui/message_box.h"
#include "records/archive_listing.h"
#include "zipengine/extract_members.h"
#include "zipengine/result_codes.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kInsertVolumeText = 610;
constexpr platform::UINT kFinishedStatus = 65375;
constexpr platform::UINT kSkipStatus = 65376;
constexpr platform::UINT kNothingToRestoreStatus = 61258;
constexpr platform::UINT kExtractingStatus = 65081;
constexpr platform::UINT kDownloadStatus = 48374;
// Entries whose size and date are not compared with their source.
constexpr std::uint16_t kUncheckedMethod = 98;

// An entry's outcome.
enum : int { kCopied = 0, kRefused = zipengine::kUnzipCannotCreate, kKept = zipengine::kUnzipSkipped };

bool IsFolderEntry(const ArchiveEntry& entry) { return (entry.attributes & kEntryFolderAttribute) != 0; }

// Local last-write time cut to the minute.
std::optional<platform::SYSTEMTIME> LocalMinuteOf(const std::string& path) {
  platform::ULONGLONG size = 0;
  platform::FILETIME written{};
  if (GetPathKindSizeAndTime(path, &size, &written) == PATH_MISSING) return std::nullopt;
  platform::FILETIME local{};
  platform::SYSTEMTIME time{};
  platform::FileTimeToLocalFileTime(&written, &local);
  platform::FileTimeToSystemTime(&local, &time);
  time.wSecond = 0;
  time.wMilliseconds = 0;
  time.wDayOfWeek = 0;
  return time;
}

// Turns a local time into one comparable number without its seconds, so 14:05:02 and 14:05:37 give
// the same key. Both sides of a comparison must be local times, as nothing is converted to UTC
// here.
std::uint64_t MinuteKey(const platform::SYSTEMTIME& time) {
  platform::SYSTEMTIME copy = time;
  copy.wSecond = 0;
  copy.wMilliseconds = 0;
  copy.wDayOfWeek = 0;
  platform::FILETIME file{};
  platform::SystemTimeToFileTime(&copy, &file);
  return platform::FileTimeToU64(file);
}

platform::SYSTEMTIME EntryTime(const ArchiveEntry& entry) {
  platform::SYSTEMTIME time{};
  ParseDateStamp(time, entry.timeText.data());
  return time;
}

// The source holds the entry: a file of its size and minute (a folder for a folder entry).
bool SourceMatches(const std::string& source, const ArchiveEntry& entry) {
  platform::ULONGLONG size = 0;
  platform::FILETIME written{};
  const int kind = GetPathKindSizeAndTime(source, &size, &written);
  if (IsFolderEntry(entry)) return kind == PATH_FOLDER;
  if (kind != PATH_FILE) return false;
  if (entry.method == kUncheckedMethod) return true;
  const auto minute = LocalMinuteOf(source);
  // The file is looked up a second time and may be gone by then, hence the test of minute. A
  // source written at 10:15:59 matches an entry stamped 10:15, one written at 10:16:00 does not.
  return size == entry.uncompressedSize && minute && MinuteKey(*minute) == MinuteKey(EntryTime(entry));
}

std::string VolumePrompt(const CRestoreJob& job, int volume) {
  const std::string label = FormatText("%s %03u", job.volumeLabel.c_str(), static_cast<unsigned>(volume));
  // The number shown counts from the job's first volume: with firstVolume 10 and volume 12 the
  // user reads 3, while the label ends in 012.
  return FormatResourceString(kInsertVolumeText, static_cast<unsigned>(volume - job.firstVolume + 1), label.c_str());
}

bool AskForVolume(const CRestoreJob& job, int volume) {
  return AskRunQuestion(RestoreOwner(job), VolumePrompt(job, volume),
                        platform::MB_OKCANCEL | platform::MB_ICONWARNING | platform::MB_TASKMODAL,
                        platform::IDCANCEL) == platform::IDOK;
}

// What the helpers of one run share. It refers to the job, which has to outlive it, and
// sourceFolder can change on the way when the user names another drive.
struct CopyRun {
  CRestoreJob& job;
  std::string sourceFolder;
  std::unique_ptr<RestorePathMap> pathMap;  // with a catalog folder block
  RenameFormats renameFormats;
  int currentVolume = -1;
  int restored = 0;
  // The folders copied, whose modes are set once everything inside them is there, and their
  // entries' names.
  std::vector<zipengine::FolderAttributes> folders{};
  std::vector<std::string> folderNames{};
};

// The source of the entry is there and holds it, or the user gave up (false).
bool WaitForSource(CopyRun& run, const ArchiveEntry& entry, std::string& source, bool& failed) {
  // There are two kinds of failure: false ends the whole run, while true with failed set concerns
  // this entry only, and NoteOutcome then decides whether the run goes on.
  CRestoreJob& job = run.job;
  failed = false;
  if (job.multiVolume) {
    if (run.currentVolume < 0) run.currentVolume = entry.volume;
    if (entry.volume != run.currentVolume || !SourceMatches(source, entry)) {
      // A new volume number alone asks nothing: if the source already matches, the volume is just
      // noted. Otherwise the question comes back until the source matches or the user cancels.
      while (!SourceMatches(source, entry)) {
        if (!AskForVolume(job, entry.volume)) return false;
      }
      run.currentVolume = entry.volume;
    }
    return true;
  }
  while (!SourceMatches(source, entry)) {
    if (!IsCdDrivePath(source) && !IsRemovableDrivePath(source)) {
      // A fixed or network source that is missing or differs fails its entry: never copied unchanged.
      failed = true;
      return true;
    }
    char drive = source[0];
    if (!AskForRestoreMedium(job, run.sourceFolder, drive)) return false;
    // The later entries are looked for on the drive the user named, too.
    source[0] = run.sourceFolder[0] = drive;
  }
  return true;
}

bool TargetOf(CopyRun& run, const ArchiveEntry& entry, std::string& target) {
  const std::string name = entry.name.data();
  if (run.pathMap) {
    const std::string storedFolder = GetFolderPart(name);
    // With a folder map, an entry is taken only if its stored folder or its full name is listed
    // there. Without one, MapRestoreTarget alone decides.
    if (run.pathMap->folderMap && run.pathMap->folderMap->count(storedFolder) == 0 &&
        run.pathMap->folderMap->count(name) == 0) {
      return false;
    }
    return MapRestoreTarget(*run.pathMap, storedFolder, name, target) == TargetMapping::kPlaced;
  }
  const std::string relative = run.job.extract->m_bRestorePaths ? name : GetFileNamePart(name);
  // A name that steps up to a parent could put the target outside the destination, so the entry is
  // refused and not copied.
  if (HoldsParentStep(relative) || relative.empty()) return false;
  target = JoinPath(run.job.destination, relative);
  return true;
}

// The overwrite rule for an existing target: kCopied to copy (the target may be renamed), kKept
// to keep what is there.
int DecideOverwrite(CopyRun& run, const ArchiveEntry& entry, const std::string& source, std::string& target) {
  CRestoreJob& job = run.job;
  const int kind = GetPathKindAndSize64(target, nullptr);
  if (IsFolderEntry(entry)) {
    const int mode = job.extract->m_nOverwrite;
    // Under these two rules an existing folder is kept, and as only copied folders are noted for a
    // mode, its mode stays too. In the other modes it counts as copied although it is there
    // already.
    return kind == PATH_FOLDER && (mode == kOverwriteNever || mode == kOverwriteOlder) ? kKept : kCopied;
  }
  if (kind != PATH_FILE) return kCopied;
  switch (job.extract->m_nOverwrite) {
    case kOverwriteNever:
      return kKept;
    case kOverwriteOlder: {
      // An unchecked entry is judged by the exact times of the two files, the others by the
      // entry's stamp, to the minute. For a stamp of 10:15 a target written at 10:15:40 is kept
      // and one from 10:14:59 is replaced.
      const bool targetNotOlder = entry.method == kUncheckedMethod ? IsFileNotNewerThan(source, target) != 0
                                                                  : IsFileNotOlderThan(target, EntryTime(entry)) != 0;
      return targetNotOlder ? kKept : kCopied;
    }
    case kOverwriteAsk: {
      if (job.overwriteAnswer == kAnswerYesToAll) return kCopied;
      if (job.overwriteAnswer == kAnswerNoToAll) return kKept;
      const int answer = AskOverwriteExisting({target, entry, RestoreOwner(job)});
      // The answers for all files are stored in the job, so the later entries are not asked about.
      // Cancelling is a third result beside copy and keep, and NoteOutcome ends the run on it.
      if (answer == kReplaceAll) job.overwriteAnswer = kAnswerYesToAll;
      if (answer == kKeepAll) job.overwriteAnswer = kAnswerNoToAll;
      if (answer == kCancelRestore) return zipengine::kUnzipCancelled;
      return answer == kReplaceFile || answer == kReplaceAll ? kCopied : kKept;
    }
    case kOverwriteRename:
      target = MakeUniqueName(target, run.renameFormats);
      return kCopied;
    default:
      return kCopied;
  }
}

int CopyEntry(const ArchiveEntry& entry, const std::string& source, const std::string& target) {
  if (IsFolderEntry(entry)) {
    CreateDirectoryTree(target);
    // Success is judged by the folder being there, so one that existed before counts as copied.
    // The source is not used for folders, which lets the FTP worker pass an empty one.
    return GetPathKindAndSize64(target, nullptr) == PATH_FOLDER ? kCopied : kRefused;
  }
  return CopyItemWithProgress(source, target, false, nullptr) == 1 ? kCopied : kRefused;
}

// A folder copied takes the mode of the folder it was copied from, by the rules of an archive's
// folders; the backup made that one for its owner alone already.
void NoteFolderMode(CopyRun& run, const std::string& name, const std::string& source, const std::string& target) {
  std::string from;
  std::string to;
  platform::FileStatus status;
  // A folder whose paths cannot be mapped or whose source status cannot be read is left with the
  // mode it has, and this is not reported as a failure.
  if (!platform::MapFilePath(source, from) || !platform::MapFilePath(target, to) ||
      !platform::QueryFileStatus(from, status)) {
    return;
  }
  while (to.size() > 1 && to.back() == '/') to.pop_back();
  // member is taken before the name is added: with two names noted, the third folder gets 2, the
  // index its name is about to have. Swapping the two calls would make SetCopiedFolderModes look
  // up the wrong name for a failure.
  run.folders.push_back(
      {.path = to, .mode = zipengine::RestoredPermissions(status.mode, true), .member = run.folderNames.size()});
  run.folderNames.push_back(name);
}

// The folders copied get their modes, the deepest first; each one whose mode could not be set is
// named, and the run cannot end restored.
void SetCopiedFolderModes(CopyRun& run) {
  CRestoreJob& job = run.job;
  const std::size_t first = job.failedMembers.size();
  for (const zipengine::FolderModeFailure& failure : zipengine::SetFolderAttributes(run.folders)) {
    job.failedMembers.push_back({run.folderNames[failure.member], kRefused, 0, failure.reason});
  }
  run.folders.clear();
  ReportFailedMembers(job, first);
}

// Status and bookkeeping of an entry's outcome; false when the run ends on it.
bool NoteOutcome(CopyRun& run, int outcome, const std::string& name) {
  CRestoreJob& job = run.job;
  if (outcome == kCopied) {
    ++run.restored;
    return true;
  }
  if (outcome == zipengine::kUnzipSkipped) {
    SetRestoreStatus(job, FormatResourceString(kSkipStatus, platform::ToDisplayPath(name).c_str()), kIconSkipped);
    return true;
  }
  if (outcome != zipengine::kUnzipCancelled) {
    // Named with its own reason, also when the run goes on without it.
    job.failedMembers.push_back({name, outcome});
    ReportFailedMembers(job, job.failedMembers.size() - 1);
    // With m_bIgnoreError the run goes on, but the entry stays in failedMembers, from which
    // FinishCopyRun works out the final status of a copy.
    if (job.extract->m_bIgnoreError) {
      job.skippedFiles.push_back(name);
      return true;
    }
  }
  SetRestoreStatus(job, UnzipResultText(outcome), kIconError);
  return false;
}

// What both workers prepare; false when the selection cannot be read (the run is ended).
bool PrepareCopyRun(CopyRun& run, std::vector<int>& indexes) {
  CRestoreJob& job = run.job;
  run.sourceFolder = RemoveTrailingBackslash(job.archivePath);
  // A catalog named as the source stands for the folder its listing describes.
  if (IsZifFile(run.sourceFolder) && job.listing) run.sourceFolder = RemoveTrailingBackslash(job.listing->archivePath);
  job.destination = RemoveTrailingBackslash(job.destination);
  TakeRestoreTotals(job);
  if (job.filesBlock != nullptr) {
    run.pathMap = std::make_unique<RestorePathMap>();
    run.pathMap->baseFolder = job.destination;
    run.pathMap->folderMap = LoadJobFolderMap(job);
    run.pathMap->dynamicFolderMap = job.dynamicFolderMap.get();
    run.pathMap->restorePathNames = job.extract->m_bRestorePaths;
    run.pathMap->locationKind = job.locationKind;
  }
  BuildRenameFormats(job.extract->m_strRenameMask, run.renameFormats, 1);
  if (ParseRestoreSelection(job.selection, job.selectedCount, indexes)) return true;
  SetRestoreStatus(job, UnzipResultText(zipengine::kUnzipNothingToExtract), kIconError);
  PostRestoreDone(job, 0);
  return false;
}

// The end of a run that stopped early: the folders copied by then get their modes all the same.
int EndCopyRun(CopyRun& run) {
  SetCopiedFolderModes(run);
  PostRestoreDone(run.job, 0);
  return 0;
}

void FinishCopyRun(CopyRun& run) {
  CRestoreJob& job = run.job;
  // This has to come before the worst result is worked out, because a folder mode that could not
  // be set adds a failure.
  SetCopiedFolderModes(run);
  ShowRestoreSkipReport(job);
  // Files skipped because of errors leave the run unfinished.
  if (const int worst = WorstRestoreResult(zipengine::kUnzipOk, job.failedMembers); worst != zipengine::kUnzipOk) {
    SetRestoreStatus(job, UnzipResultText(worst), kIconError);
    return;
  }
  job.result = 1;
  // restored counts folders as well as files but not kept entries, so a run that kept everything
  // ends with this status and still has result 1.
  if (run.restored == 0) {
    SetRestoreStatus(job, LoadResString(kNothingToRestoreStatus), kIconInformation);
  } else {
    SetRestoreStatus(job, FormatResourceString(kFinishedStatus, platform::ToDisplayPath(run.sourceFolder).c_str()),
                     kIconDone);
  }
}

}  // namespace

int IsFileNotOlderThan(const std::string& path, const platform::SYSTEMTIME& localTime) {
  const auto minute = LocalMinuteOf(path);
  return minute && MinuteKey(*minute) >= MinuteKey(localTime) ? 1 : 0;
}

int IsFileNotNewerThan(const std::string& first, const std::string& second) {
  platform::ULONGLONG size = 0;
  platform::FILETIME a{}, b{};
  // 0 is also the answer when either path is not a file, so it does not prove that the first is
  // newer. The times are compared in full, not cut to the minute.
  if (GetPathKindSizeAndTime(first, &size, &a) != PATH_FILE || GetPathKindSizeAndTime(second, &size, &b) != PATH_FILE) {
    return 0;
  }
  return platform::FileTimeToU64(a) <= platform::FileTimeToU64(b) ? 1 : 0;
}

int RunCopyRestore(CRestoreJob& job) {
  CopyRun run{job, {}, {}, {}};
  std::vector<int> indexes;
  if (!PrepareCopyRun(run, indexes)) return 0;
  for (const int index : indexes) {
    const std::optional<ArchiveEntry> entry = ListingEntryAt(job, index);
    ++job.counters->currentFile;
    if (!entry) continue;
    const std::string name = entry->name.data();
    std::string source = JoinPath(run.sourceFolder, name);
    bool sourceFailed = false;
    if (!WaitForSource(run, *entry, source, sourceFailed)) return EndCopyRun(run);
    std::string target;
    int outcome = kCopied;
    if (sourceFailed) {
      outcome = zipengine::kUnzipCannotOpen;
    } else if (!TargetOf(run, *entry, target)) {
      outcome = kRefused;
    }
    if (outcome == kCopied) outcome = DecideOverwrite(run, *entry, source, target);
    // Checked after the questions and before the copy, so a cancel noticed here leaves this entry
    // uncopied.
    if (RestoreCancelled(job)) return EndCopyRun(run);
    if (job.progress) {
      job.progress->SetFileProgress(job.counters->currentFile, 0, 0, "");
      job.progress->SetStatusText(LoadResString(kExtractingStatus) + platform::ToDisplayPath(name), kIconExtracting);
    }
    if (outcome == kCopied) outcome = CopyEntry(*entry, source, target);
    if (outcome == kCopied && IsFolderEntry(*entry)) NoteFolderMode(run, name, source, target);
    if (!NoteOutcome(run, outcome, name)) return EndCopyRun(run);
  }
  FinishCopyRun(run);
  PostRestoreDone(job, 0);
  return 0;
}

int RunFtpCopyRestore(CRestoreJob& job) {
  CopyRun run{job, {}, {}, {}};
  std::vector<int> indexes;
  if (!PrepareCopyRun(run, indexes)) return 0;
  for (const int index : indexes) {
    const std::optional<ArchiveEntry> entry = ListingEntryAt(job, index);
    ++job.counters->currentFile;
    if (!entry) continue;
    const std::string name = entry->name.data();
    std::string target;
    int outcome = TargetOf(run, *entry, target) ? kCopied : kRefused;
    if (outcome == kCopied) outcome = DecideOverwrite(run, *entry, std::string(), target);
    // A cancel returns before the start message is posted, so the files queued so far are not
    // handed over; folders made by then stay.
    if (RestoreCancelled(job)) {
      PostRestoreDone(job, 0);
      return 0;
    }
    if (outcome == kCopied && IsFolderEntry(*entry)) {
      outcome = CopyEntry(*entry, std::string(), target);
    } else if (outcome == kCopied) {
      // The two lists run in parallel: the same index gives the remote file and its local target,
      // so both must grow together. Nothing is transferred here, and NoteOutcome counts the file
      // as copied once it is queued.
      job.remoteFiles.push_back(JoinPath(job.archivePath, name));
      job.localFiles.push_back(target);
    }
    if (!NoteOutcome(run, outcome, name)) {
      PostRestoreDone(job, 0);
      return 0;
    }
  }
  ShowRestoreSkipReport(job);
  if (!job.remoteFiles.empty()) {
    SetRestoreStatus(job, LoadResString(kDownloadStatus), kIconInformation);
    // The queued files are left to the restore thread and the run is not over yet, so
    // PostRestoreDone is not called on this path.
    platform::PostThreadMessage(job.restoreThread, UM_START_UPLOAD, 0, 0);
    return 0;
  }
  SetRestoreStatus(job, LoadResString(kNothingToRestoreStatus), kIconInformation);
  PostRestoreDone(job, 0);
  return 0;
}

}  // namespace harrowg9
