/*
 * Settles the end of a backup run: it marks failures, sets the status in the history record, posts
 * the next step to the run thread and turns the outcome into an exit status. EndRun and
 * HandRunToUpload only post a message and do not wait for it to be handled. RunExitStatus judges
 * by the history status and the run's counts, so these must be final when it is called.
 */
#include "harrowg9/engine/run_outcome.h"

#include "common/resource_strings.h"
#include "harrowg9/core/exit_status.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/kernel/message_loop.h"
#include "records/history_record.h"
#include "zipengine/result_codes.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kUploadingCaption = 48421;
constexpr platform::UINT kConnectingStatus = 48423;

}  // namespace

void FailRun(CTaskJob& job) {
  job.m_run.shutdownWhenDone = 0;
  RunFailureFlag = 1;
}

void SetRunStatus(CTaskJob& job, std::int32_t status) {
  if (job.m_run.history) job.m_run.history->status = status;
}

bool RunCancelRequested(const CTaskJob& job) {
  CDoubleProgress* progress = JobProgress(job);
  // A job without a progress object counts as not cancelled.
  return progress != nullptr && progress->IsCancelled();
}

void ReportRunCancelled(CTaskJob& job) {
  // A run's log takes only its first closing line, so a later report adds none. The status and the
  // failure mark are set even if the log was closed before.
  ReportRunError(zipengine::kZipCancelled, &job);
  SetRunStatus(job, kHistoryStatusFailed);
  FailRun(job);
}

void EndRun(const CTaskJob& job) { platform::PostThreadMessage(job.m_run.runThread, UM_BACKUP_DONE, 0, 0); }

void HandRunToUpload(CTaskJob& job) {
  if (CDoubleProgress* progress = JobProgress(job)) {
    progress->ResetProgress();
    progress->SetCaption(LoadResString(kUploadingCaption));
    progress->SetStatusText(LoadResString(kConnectingStatus));
  }
  platform::PostThreadMessage(job.m_run.runThread, UM_START_UPLOAD, 0, 0);
}

unsigned LeftOutItemCount(const CTaskJob& job) {
  const TaskRunState& run = job.m_run;
  // Files stored while they changed are not counted, as they are in the archive; RunExitStatus
  // looks at them separately.
  return run.lockedCount + run.failedCount + run.notFoundCount + run.skippedCount + run.changedCount;
}

int RunExitStatus(const CTaskJob& job) {
  const TaskRunState& run = job.m_run;
  if (!run.history) return kExitRunFailed;
  // A file stored as read while it changed may not hold the file as it was at any one moment.
  const bool leftOut = LeftOutItemCount(job) > 0 || run.storedChangedCount > 0 || run.recordIncomplete;
  switch (run.history->status) {
    case kHistoryStatusNothingToBackUp:
      // Nothing at all was there to read: the disk of the sources is missing, not empty.
      if (run.sourceRootCount > 0 && run.missingSourceRoots == run.sourceRootCount) return kExitRunFailed;
      // With 3 source roots and 2 missing the run gets here, and the missing roots alone do not
      // make it incomplete; with all 3 missing it has already failed.
      return leftOut ? kExitIncomplete : kExitDone;
    case kHistoryStatusDone:
    case kHistoryStatusCatalogIncomplete:
    case kHistoryStatusDiscNotVerified:
      break;
    default:
      return kExitRunFailed;
  }
  // The three statuses above count only when an archive was made.
  if (!job.m_bArchiveMade) return kExitRunFailed;
  // An incomplete catalog or an unverified disc gives kExitIncomplete even when nothing was left
  // out.
  return leftOut || run.history->status != kHistoryStatusDone ? kExitIncomplete : kExitDone;
}

}  // namespace harrowg9
