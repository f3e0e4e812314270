/*
 * Puts a system state file back where the listing's first entry says it belongs, then reports that
 * the system's backup tool is not available and names the file. Both ways out post UM_RESTORE_DONE
 * with 0, so the run does not count as finished.
 */
#include "harrowg9/engine/restore_system_state_worker.h"

#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "common/text_compare.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/engine/restore_job.h"
#include "harrowg9/runner/double_progress.h"
#include "platform/base/display_path.h"
#include "platform/base/file_operations.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kPreparingStatus = 48372;
constexpr platform::UINT kCannotCopyStatus = 48442;
constexpr platform::UINT kRestoringFromCaption = 48371;

}  // namespace

int RunNtBackupRestore(CRestoreJob& job) {
  // The copy is one blocking call that does not look for a cancel.
  if (job.progress) job.progress->DisableCancel();
  const std::optional<ArchiveEntry> first = ListingEntryAt(job, 0);
  const std::string target = first ? std::string(first->name.data()) : std::string();
  // Copies only an existing file with a known target elsewhere. Without a listing entry the target
  // is empty, and paths that differ only in case, such as "C:\a" and "c:\A", count as the same
  // file.
  if (GetPathKindAndSize64(job.archivePath, nullptr) == PATH_FILE && !target.empty() &&
      !EqualsIgnoringCase(target, job.archivePath)) {
    SetRestoreStatus(job, LoadResString(kPreparingStatus), kIconInformation);
    if (job.progress) job.progress->ShowBusyIndicator();
    CreateDirectoryTree(GetFolderPart(target));
    // FALSE lets the copy replace a file already at the target.
    const bool copied = platform::CopyFile(job.archivePath, target, platform::FALSE) != 0;
    if (job.progress) job.progress->HideBusyIndicator();
    if (!copied) {
      SetRestoreStatus(job,
                       FormatResourceString(kCannotCopyStatus, platform::ToDisplayPath(job.archivePath).c_str(),
                                            platform::ToDisplayPath(target).c_str()),
                       kIconError);
      PostRestoreDone(job, 0);
      return 0;
    }
    // The file stays where it was put back: no tool consumes it here.
    job.archivePath = target;
    SetRestoreStatus(job, FormatResourceString(kRestoringFromCaption, platform::ToDisplayPath(target).c_str()),
                     kIconInformation);
  }
  const std::string missing =
      FormatText("The system's backup tool is not available on this system; the system state file is %s",
                 platform::ToDisplayPath(job.archivePath).c_str());
  SetRestoreStatus(job, missing, kIconError);
  WriteProgramLog("Restore - " + missing);
  // job.result is left at 0, so the closing log line says "not restored".
  PostRestoreDone(job, 0);
  return 1;
}

}  // namespace harrowg9
