#include "harrowg9/engine/restore_foreign_worker.h"

#include <optional>
#include <vector>

#include "common/date_stamps.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/archivers/foreign_reader.h"
#include "harrowg9/archivers/shared/member_name.h"
#include "harrowg9/engine/restore_job.h"
#include "harrowg9/engine/restore_questions.h"
#include "harrowg9/engine/restore_zip_worker.h"
#include "harrowg9/runner/double_progress.h"
#include "platform/base/file_operations.h"
#include "platform/base/times.h"
#include "records/archive_listing.h"
#include "zipengine/result_codes.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kFinishedStatus = 65375;
constexpr platform::UINT kSkipStatus = 65376;
constexpr platform::UINT kNothingToRestoreStatus = 61258;
constexpr platform::UINT kExtractingStatus = 65081;
constexpr int kIconExtracting = 2;
constexpr int kIconInformation = 3;
constexpr int kIconDone = 4;
constexpr int kIconSkipped = 5;
constexpr int kIconError = 7;

enum class Decision { kWrite, kRename, kKeep, kCancel };

// The entry's time (its text, local) against the existing file's.
bool ExistingIsOlder(const std::string& target, const ArchiveEntry& entry) {
  platform::ULONGLONG size = 0;
  platform::FILETIME written{}, local{};
  GetPathKindSizeAndTime(target, &size, &written);
  platform::FileTimeToLocalFileTime(&written, &local);
  platform::SYSTEMTIME entryTime{};
  ParseDateStamp(entryTime, entry.timeText.data());
  if (entryTime.wYear == 0) return false;
  platform::FILETIME entryFile{};
  platform::SystemTimeToFileTime(&entryTime, &entryFile);
  return platform::FileTimeToU64(local) < platform::FileTimeToU64(entryFile);
}

Decision DecideOverwrite(CRestoreJob& job, const ArchiveEntry& entry, const std::string& target) {
  if (GetPathKindAndSize64(target, nullptr) != PATH_FILE) return Decision::kWrite;
  switch (job.extract->m_nOverwrite) {
    case kOverwriteNever:
      return Decision::kKeep;
    case kOverwriteOlder:
      return ExistingIsOlder(target, entry) ? Decision::kWrite : Decision::kKeep;
    case kOverwriteAsk: {
      if (job.overwriteAnswer == kAnswerYesToAll) return Decision::kWrite;
      if (job.overwriteAnswer == kAnswerNoToAll) return Decision::kKeep;
      const int answer = AskOverwriteExisting({target, entry, RestoreOwner(job)});
      if (answer == kReplaceAll) job.overwriteAnswer = kAnswerYesToAll;
      if (answer == kKeepAll) job.overwriteAnswer = kAnswerNoToAll;
      if (answer == kCancelRestore) return Decision::kCancel;
      return answer == kReplaceFile || answer == kReplaceAll ? Decision::kWrite : Decision::kKeep;
    }
    case kOverwriteRename:
      return Decision::kRename;
    default:
      return Decision::kWrite;
  }
}

// A member that must not replace what is there is extracted into a folder of its own beside the
// target and moved to the free name.
bool ExtractRenamed(const ForeignFormat& format, ForeignMember member, const std::string& target,
                    const RenameFormats& formats) {
  const std::string holding = GetFolderPart(target) + "\\.hg-restore-" + std::to_string(member.position);
  member.targetFolder = holding;
  member.keepFolders = false;
  std::string extracted;
  const bool done = format.extract(member, extracted) != 0 &&
                    platform::MoveFile(extracted, MakeUniqueName(target, formats)) != 0;
  if (!extracted.empty()) platform::DeleteFile(extracted);
  platform::RemoveDirectory(holding);
  return done;
}

}  // namespace

int RunForeignRestore(CRestoreJob& job) {
  const ForeignFormat* format = FindForeignFormat(job.sourceKind);
  const int count = ListingEntryCount(job);
  TakeRestoreTotals(job);
  std::vector<ArchiveEntry> entries;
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
  int restored = 0;
  for (const int index : indexes) {
    ++job.counters->currentFile;
    if (index < 0 || index >= count) continue;
    const ArchiveEntry& entry = entries[static_cast<std::size_t>(index)];
    const std::string name = entry.name.data();
    if (RestoreCancelled(job)) {
      PostRestoreDone(job, 0);
      return 0;
    }
    if (job.progress) {
      job.progress->SetFileProgress(job.counters->currentFile, 0, 0, "");
      job.progress->SetStatusText(LoadResString(kExtractingStatus) + name, kIconExtracting);
    }
    const std::optional<std::string> relative = NormalizeMemberName(name, keepFolders);
    if (!relative) {
      SetRestoreStatus(job, FormatResourceString(kSkipStatus, name.c_str()), kIconSkipped);
      job.skippedFiles.push_back(name);
      continue;
    }
    ForeignMember member{job.archivePath, destination, index, entries, keepFolders};
    const std::string target = MemberOutputPath(destination, *relative);
    const Decision decision = DecideOverwrite(job, entry, target);
    if (decision == Decision::kCancel) {
      PostRestoreDone(job, 0);
      return 0;
    }
    if (decision == Decision::kKeep) {
      SetRestoreStatus(job, FormatResourceString(kSkipStatus, name.c_str()), kIconSkipped);
      continue;
    }
    std::string extracted;
    const bool done = decision == Decision::kRename ? ExtractRenamed(*format, member, target, renameFormats)
                                                    : format->extract(member, extracted) != 0;
    if (done) {
      ++restored;
    } else if (job.extract->m_bIgnoreError) {
      SetRestoreStatus(job, FormatResourceString(kSkipStatus, name.c_str()), kIconSkipped);
      job.skippedFiles.push_back(name);
    } else {
      SetRestoreStatus(job, UnzipResultText(zipengine::kUnzipCannotCreate), kIconError);
      PostRestoreDone(job, 0);
      return 0;
    }
  }
  job.result = 1;
  if (restored == 0) {
    SetRestoreStatus(job, LoadResString(kNothingToRestoreStatus), kIconInformation);
  } else {
    SetRestoreStatus(job, FormatResourceString(kFinishedStatus, job.archivePath.c_str()), kIconDone);
  }
  PostRestoreDone(job, 0);
  return 0;
}

}  // namespace harrowg9
