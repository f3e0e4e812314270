#include "harrowg9/engine/copy_backup_item.h"

#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/display_path.h"
#include "platform/base/file_attributes.h"
#include "platform/base/file_operations.h"
#include "platform/base/files.h"
#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kFailedSuffix = 48011;
constexpr platform::UINT kLockedSuffix = 48013;

// The overall bar: the items before this one, and this one's share.
int OverallPercent(const CopyProgressContext& context, double itemPercent) {
  const double count = context.itemCount;
  return static_cast<int>((context.item - 1) / count * 100.0 + itemPercent / count);
}

template <bool kWholeItem>
platform::DWORD ShowCopyProgress(CopyProgressContext* context, platform::ULONGLONG total,
                                 platform::ULONGLONG transferred) {
  if (context == nullptr) return platform::PROGRESS_CONTINUE;
  CDoubleProgress* progress = context->progress;
  if (progress != nullptr && progress->IsCancelled()) {
    context->cancel = true;
    return platform::PROGRESS_CANCEL;
  }
  if (total == 0 || progress == nullptr) return platform::PROGRESS_CONTINUE;
  const int percent = static_cast<int>(transferred * 100 / total);
  if (context->item >= 1 && context->item <= context->itemCount) {
    progress->SetFileProgress(context->item, percent, OverallPercent(*context, kWholeItem ? 100.0 : percent), {});
  }
  return platform::PROGRESS_CONTINUE;
}

// `destinationMayExist` false: the caller has just seen that nothing stands at the destination.
platform::BOOL CopyWithRoutine(const std::string& source, const std::string& destination, CTaskJob& job,
                               platform::DWORD (*routine)(CopyProgressContext*, platform::ULONGLONG,
                                                          platform::ULONGLONG),
                               bool destinationMayExist = true, const platform::ListedSource& listed = {}) {
  // A read-only or hidden copy of an earlier run is replaced like any other.
  if (destinationMayExist && platform::GetFileAttributes(destination) != platform::INVALID_FILE_ATTRIBUTES) {
    platform::SetFileAttributes(destination, platform::FILE_ATTRIBUTE_NORMAL);
  }
  CopyProgressContext* context = job.m_run.copyProgress;
  // A backup is its owner's alone, whoever may read the file it copies.
  constexpr platform::DWORD kFlags = platform::COPY_FILE_OWNER_ONLY;
  const platform::ListedSource* known = listed.inode != 0 ? &listed : nullptr;
  if (context == nullptr || context->progress == nullptr) {
    return platform::CopyFileEx(source, destination, nullptr, context != nullptr ? &context->cancel : nullptr, kFlags,
                                known);
  }
  const platform::CopyProgressRoutine progress = [context, routine](platform::ULONGLONG total,
                                                                    platform::ULONGLONG transferred) {
    return routine(context, total, transferred);
  };
  return platform::CopyFileEx(source, destination, progress, &context->cancel, kFlags, known);
}

// A source that cannot even be opened for reading is in use (or barred) and is skipped; any
// other failure lost the copy and fails the run.
bool IsSourceLocked(const std::string& source) {
  const platform::FileHandle file =
      platform::CreateFile(source, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file != platform::INVALID_FILE_HANDLE) {
    platform::CloseHandle(file);
    return false;
  }
  const platform::DWORD error = platform::GetLastError();
  return error == platform::ERROR_SHARING_VIOLATION || error == platform::ERROR_LOCK_VIOLATION ||
         error == platform::ERROR_ACCESS_DENIED;
}

bool Cancelled(const CTaskJob& job) { return job.m_run.copyProgress != nullptr && job.m_run.copyProgress->cancel; }

}  // namespace

platform::DWORD CopyProgressRoutine(CopyProgressContext* context, platform::ULONGLONG total,
                                    platform::ULONGLONG transferred) {
  return ShowCopyProgress<false>(context, total, transferred);
}

platform::DWORD VolumeCopyProgressRoutine(CopyProgressContext* context, platform::ULONGLONG total,
                                          platform::ULONGLONG transferred) {
  return ShowCopyProgress<true>(context, total, transferred);
}

platform::BOOL CopyFileForBackup(const std::string& source, const std::string& destination, CTaskJob& job) {
  return CopyWithRoutine(source, destination, job, CopyProgressRoutine);
}

platform::BOOL CopyVolumeForBackup(const std::string& source, const std::string& destination, CTaskJob& job) {
  return CopyWithRoutine(source, destination, job, VolumeCopyProgressRoutine);
}

int CopyBackupItem(const std::string& source, const std::string& destination, CTaskJob& job,
                   const platform::ListedSource& listed) {
  const int destinationKind = GetPathKind(destination);
  if (GetPathKind(source) == PATH_FOLDER) {
    if (destinationKind == PATH_FILE) return kCopyFailed;
    if (destinationKind != PATH_FOLDER) {
      if (!CreatePrivateDirectoryTree(destination)) return kCopyFailed;
      // A move takes the folders along only when the task keeps empty folders; otherwise a folder
      // is an item for its mode alone.
      CopyProgressContext* context = job.m_run.copyProgress;
      if (job.m_pFolder->m_bIncludeEmptyFolders && job.m_pAdvanced->m_bMoveFiles && context != nullptr) {
        context->madeFolderSources.push_back(source);
      }
    }
    platform::CopyFolderPermissionsOwnerOnly(source, destination);
    return kCopyFolderMade;
  }
  if (destinationKind == PATH_FOLDER) return kCopyFailed;
  CopyProgressContext* context = job.m_run.copyProgress;
  std::string folder = GetFolderPart(destination);
  if (context == nullptr || folder != context->lastFolder) {
    CreatePrivateDirectoryTree(folder);
    if (context != nullptr) context->lastFolder = std::move(folder);
  }
  if (CopyWithRoutine(source, destination, job, CopyProgressRoutine, destinationKind != PATH_MISSING, listed)) {
    return kCopyDone;
  }
  if (Cancelled(job)) return kCopyFailed;
  if (platform::GetLastError() == platform::ERROR_FILE_INVALID) {
    // Something else stands at the path now (a link or another folder put on its way, another
    // file): nothing of it is copied.
    ++job.m_run.changedCount;
    LogJobLine(job, platform::ToDisplayPath(source) + kChangedSuffix);
    return kCopyChanged;
  }
  if (IsSourceLocked(source)) {
    ++job.m_run.lockedCount;
    LogJobLine(job, platform::ToDisplayPath(source) + LoadResString(kLockedSuffix));
    return kCopyLocked;
  }
  ++job.m_run.failedCount;
  LogJobLine(job, platform::ToDisplayPath(source) + LoadResString(kFailedSuffix));
  return kCopyFailed;
}

}  // namespace harrowg9
