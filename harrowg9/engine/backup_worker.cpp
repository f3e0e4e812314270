/*
 * Carries one backup from its prepared job to its end, on the worker's thread. Run works through
 * target, scan, confirmation, medium check and shadow copy, and stops at the first that fails; the
 * files then go to the ZIP stage or are copied plainly. The steps share the job and its run state:
 * the scan fills the file list and totals that the later steps read. A ZIP run may start packing
 * during the scan, so an early stop must also drop that work. The outcome is left in the job.
 */
#include "harrowg9/engine/backup_worker.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

#include "common/date_stamps.h"
#include "common/number_formatting.h"
#include "common/quoted_texts.h"
#include "common/resource_strings.h"
#include "common/run_log_scope.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/backup_target_selection.h"
#include "harrowg9/engine/backup_zip_stage.h"
#include "harrowg9/engine/catalog_catch_up.h"
#include "harrowg9/engine/disc_duplicate_files.h"
#include "harrowg9/engine/duplicate_files.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_outcome.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/engine/shadow_batch.h"
#include "harrowg9/engine/shadow_copy.h"
#include "harrowg9/engine/source_scan.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/runner/run_hold.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/display_path.h"
#include "platform/base/times.h"
#include "platform/kernel/window_requests.h"
#include "platform/ui/message_box.h"
#include "records/history_record.h"
#include "records/task_record.h"
#include "zipengine/archive_engine_error.h"
#include "zipengine/result_codes.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kYes = 47983;
constexpr platform::UINT kNo = 47984;
constexpr platform::UINT kFiltersLine = 48259;
constexpr platform::UINT kExclusionLine = 48257;
constexpr platform::UINT kInclusionLine = 48256;
constexpr platform::UINT kArchiveBitLine = 48260;
constexpr platform::UINT kDateFilterLine = 48258;
constexpr platform::UINT kAfterDate = 48261;
constexpr platform::UINT kNoOpenFileCopyLine = 48317;
constexpr platform::UINT kStartScanLine = 48079;
constexpr platform::UINT kNoNetworkShadowCopyText = 48321;
constexpr platform::UINT kSkippedForDiscText = 48306;
constexpr platform::UINT kFileCountLine = 48475;
constexpr platform::UINT kTotalSizeLine = 48476;
constexpr platform::UINT kConfirmBackupText = 48226;
constexpr platform::UINT kBeforeCompressionSuffix = 48227;
constexpr platform::UINT kShadowCopyLine = 48108;
constexpr platform::UINT kNothingToBackUp = 61283;
constexpr char kNothingFoundText[] =
    "Sorry, Nothing was found. Please make sure the path is correct and the drive is online.";
constexpr char kAccessFailedText[] =
    "Sorry, Failed to access %u file(s) or folder(s). Please make sure the path is correct and the drive is online.";
constexpr int kRelativeFolderNames = 2;
// Shadow copies exist from this version class of the system on.
constexpr int kFirstOsClassWithShadowCopy = 4;
// A 32-bit program on a 64-bit system copies through command batches instead of the library;
// this program is never one.
constexpr bool kRunsAs32BitOn64Bit = false;

class BackupWorker {
 public:
  explicit BackupWorker(CTaskJob& job) : job_(job), run_(job.m_run), silent_(job.m_bNoMessages != 0) {}

  void Run() {
    WriteProgramLog(FormatText("Backup - %s is starting.", job_.m_strTaskName.c_str()));
    CatchUpSetCatalog(job_);
    WriteFilterHeader();
    if (!SelectBackupTarget(job_)) return EndRun(job_);
    // Has to come before the scan, which reads the open-file option to choose its access test and
    // to decide whether packing may start early.
    DropShadowCopyWhereMissing();
    // The order matters: the user confirms the scanned totals before any question about the
    // medium, and the shadow copy is made only once nothing else can refuse the run. A scan-only
    // run ends here too, though its scan succeeded.
    if (!Scan() || run_.scanOnly || !Confirm() || !CheckTargetMedium(job_) || !ShadowCopy()) {
      if (run_.runContext != nullptr) {
        // The storing stage was built on a reference to the packer, so it is dropped first.
        run_.runContext->storingAhead.reset();
        run_.runContext->packAhead.reset();
      }
      return EndRun(job_);
    }
    if (CDoubleProgress* progress = JobProgress(job_)) progress->ResetProgress();
    if (job_.m_nArchiveFormat == kZipArchive || job_.m_nArchiveFormat == kBackupFile) {
      // The run is ended here only when the stage answers true; on false this method leaves
      // without ending it.
      if (RunZipStage(job_)) EndRun(job_);
      return;
    }
    CopyFiles();
  }

 private:
  std::string YesNo(bool yes) const { return LoadResString(yes ? kYes : kNo); }
  void Line(const std::string& text) { LogJobLineColored(job_, text, kRunLogBlack); }

  void WriteFilterHeader() {
    if (!run_.log) return;
    const CConfigCompressFilterPage& filters = *job_.m_pCompressFilter;
    // All four texts are built up front, and each mode then logs one inclusion and one exclusion
    // line. Mode 1 shows the exclusion list, mode 2 the inclusion list, mode 0 neither, and other
    // values both.
    const std::string exclusion =
        FormatResourceString(kExclusionLine, QuotedPathsForDisplay(filters.m_strExclude).c_str());
    const std::string inclusion =
        FormatResourceString(kInclusionLine, QuotedPathsForDisplay(filters.m_strInclude).c_str());
    const std::string noExclusion = FormatResourceString(kExclusionLine, YesNo(false).c_str());
    const std::string noInclusion = FormatResourceString(kInclusionLine, YesNo(false).c_str());
    Line(LoadResString(kFiltersLine));
    switch (filters.m_nFilterMode) {
      case 1:
        Line(exclusion);
        Line(noInclusion);
        break;
      case 2:
        Line(inclusion);
        Line(noExclusion);
        break;
      case 0:
        Line(noInclusion);
        Line(noExclusion);
        break;
      default:
        Line(inclusion);
        Line(exclusion);
        break;
    }
    Line(FormatResourceString(kArchiveBitLine, YesNo(job_.m_pAdvanced->m_bArchiveBitOnly != 0).c_str()));
    const std::string date = job_.m_pDateFilter->m_bDateFilter
                                 ? FormatResourceString(kAfterDate, ThresholdText().c_str())
                                 : YesNo(false);
    Line(FormatResourceString(kDateFilterLine, date.c_str()));
  }

  // The user's date, a blank and the user's time without seconds.
  std::string ThresholdText() const {
    platform::SYSTEMTIME time{};
    // The threshold is already held as local time, so it is split into fields without a zone
    // conversion.
    platform::FileTimeToSystemTime(&run_.dateThreshold, &time);
    std::string text;
    DateStampToLocaleText(FormatText("%02u/%02u/%04u %02u:%02u", time.wMonth, time.wDay, time.wYear, time.wHour,
                                     time.wMinute),
                          text);
    return text;
  }

  void DropShadowCopyWhereMissing() {
    if (OsClass >= kFirstOsClassWithShadowCopy || !job_.m_pAdvanced->m_bOpenFileBackup) return;
    LogJobLine(job_, LoadResString(kNoOpenFileCopyLine));
    job_.m_pAdvanced->m_bOpenFileBackup = 0;
  }

  bool Scan() {
    const bool shadowCopy = job_.m_pAdvanced->m_bOpenFileBackup != 0;
    // The access test is off when the files will be read from a shadow copy, where locks on the
    // originals don't matter, and when the run only scans.
    const int accessTest = shadowCopy || run_.scanOnly ? 0 : 1;
    if ((job_.m_nArchiveFormat == kZipArchive || job_.m_nArchiveFormat == kBackupFile) &&
        job_.m_pFolder->m_nFolderNames == kRelativeFolderNames) {
      // The map exists only for archives with relative folder names, so a null map is the normal
      // case for the other settings.
      run_.nameMap = std::make_unique<std::unordered_map<std::string, std::string>>();
    }
    LogRunLine(job_, kStartScanLine, kRunLogBlack);
    // The packer has to exist before the scan starts, or there would be nothing to hand files to
    // while it walks.
    StartPackingAhead();
    HoldRunAtStage("scan");
    const int scanned = BuildBackupItemList(job_, accessTest, run_.log.get());
    // Closed whether the scan succeeded or not, before the result is looked at, so each way out of
    // this method leaves the packer closed.
    if (run_.runContext != nullptr && run_.runContext->packAhead) run_.runContext->packAhead->Close();
    // Zero covers a cancelled scan as well as a failed one; the progress window tells which. Only
    // the cancelled case sets the history status here, but both fail the run.
    if (!scanned) {
      if (CDoubleProgress* progress = JobProgress(job_); progress != nullptr && progress->IsCancelled()) {
        ReportRunError(zipengine::kZipCancelled, &job_);
        SetRunStatus(job_, kHistoryStatusFailed);
      } else {
        if (!silent_) Tell(LoadResString(kNoNetworkShadowCopyText));
        LogJobLine(job_, LoadResString(kNoNetworkShadowCopyText));
      }
      FailRun(job_);
      return false;
    }
    // Stands before the check for an empty list, so a scan-only run that found nothing isn't
    // reported as a backup with nothing to do.
    if (run_.scanOnly) return true;
    if (run_.filePaths.empty()) {
      if (!silent_) ExplainNothingFound();
      ReportRunError(kNothingToBackUp, &job_);
      // An empty list has its own status and doesn't call FailRun, unlike a cancelled or failed
      // scan. The false answer still makes Run end the run.
      SetRunStatus(job_, kHistoryStatusNothingToBackUp);
      return false;
    }
    Line(FormatResourceString(kFileCountLine, static_cast<unsigned>(run_.filePaths.size())));
    Line(FormatResourceString(kTotalSizeLine, FormatByteSize(run_.totalSize).c_str()));
    return true;
  }

  // A ZIP backup of the files as scanned packs them while the scan walks on; a shadow copy's
  // files are other ones, made after the scan. A plain one stores them meanwhile too.
  void StartPackingAhead() {
    const bool zip = job_.m_nArchiveFormat == kZipArchive || job_.m_nArchiveFormat == kBackupFile;
    if (!zip || run_.scanOnly || job_.m_pAdvanced->m_bOpenFileBackup || run_.runContext == nullptr) return;
    // Levels outside the range are pulled to its ends: 12 packs at 9, and -1 at 0.
    const int level = std::clamp(job_.m_pCompress->m_nCompressionLevel, 0, 9);
    BackupRunContext& context = *run_.runContext;
    // The packer is stored in the context first because the storing stage takes a reference to it.
    context.packAhead = std::make_unique<zipengine::ParallelPacker>(level, 0);
    if (ZipStageAhead::Suits(job_)) {
      context.storingAhead = std::make_unique<ZipStageAhead>(job_, context, *context.packAhead);
    }
  }

  void ExplainNothingFound() {
    const unsigned accessFailures = run_.failedCount + run_.lockedCount + run_.notFoundCount;
    // The order sets which reason wins. With 2 files skipped and 3 that couldn't be accessed, only
    // the skipped ones are mentioned; the engine's general message appears when no count explains
    // the empty list.
    if (run_.firstFile) {
      Tell(kNothingFoundText);
    } else if (run_.skippedCount > 0) {
      Tell(FormatResourceString(kSkippedForDiscText, run_.skippedCount));
    } else if (accessFailures > 0) {
      Tell(FormatText(kAccessFailedText, accessFailures));
    } else {
      zipengine::ShowArchiveEngineError(zipengine::kZipNothingToAdd, true, RunMessageWindow(job_), false);
    }
  }

  void Tell(const std::string& text) {
    AskRunQuestion(RunMessageWindow(job_), text, platform::MB_OK | platform::MB_ICONINFORMATION);
  }

  bool Confirm() {
    // A run without messages counts as confirmed.
    if (silent_) return true;
    std::string size = FormatByteSize(run_.totalSize);
    if (job_.m_nArchiveFormat == kZipArchive || job_.m_nArchiveFormat == kBackupFile) {
      // The total is the size of the files as scanned, so for an archive the text adds that it is
      // the size before compression.
      size += LoadResString(kBeforeCompressionSuffix);
    }
    const platform::HWND owner = RunMessageWindow(job_);
    if (owner != 0) platform::SetForegroundWindow(owner);
    const std::string text = FormatResourceString(kConfirmBackupText, static_cast<unsigned>(run_.filePaths.size()),
                                                  size.c_str(), platform::ToDisplayPath(job_.m_strTargetPath).c_str());
    // Only OK goes on; another answer is handled as a cancelled run and logged as such.
    if (AskRunQuestion(owner, text, platform::MB_OKCANCEL | platform::MB_ICONINFORMATION, platform::IDOK) ==
        platform::IDOK) {
      return true;
    }
    ReportRunError(zipengine::kZipCancelled, &job_);
    SetRunStatus(job_, kHistoryStatusFailed);
    FailRun(job_);
    return false;
  }

  // A shadow copy that cannot be made fails the run: the backup would read files in use.
  bool ShadowCopy() {
    if (!job_.m_pAdvanced->m_bOpenFileBackup) return true;
    LogRunLine(job_, kShadowCopyLine, kRunLogBlack);
    // The constant is false, so TakeShadowCopy is the branch taken.
    if (kRunsAs32BitOn64Bit ? TakeShadowCopyByBatch(job_) : TakeShadowCopy(job_)) return true;
    SetRunStatus(job_, kHistoryStatusFailed);
    FailRun(job_);
    return false;
  }

  void CopyFiles() {
    int copied = 0;
    if (job_.m_bDiscTarget) {
      copied = DuplicateFilesToDisc(job_);
    } else if (job_.m_nRemoteKind != 0) {
      // The one branch that leaves without EndRun, because the upload goes on after this worker
      // and the run isn't over yet.
      return HandRunToUpload(job_);
    } else if (job_.m_bRemovableTarget) {
      copied = DuplicateFilesToRemovable(job_, job_.m_strTargetPath);
    } else {
      copied = DuplicateFilesToFolder(job_, job_.m_strTargetPath);
    }
    // A copy that answers zero marks the run as failed, but the run is ended below in either case.
    if (!copied) {
      SetRunStatus(job_, kHistoryStatusFailed);
      FailRun(job_);
    }
    EndRun(job_);
  }

  CTaskJob& job_;
  TaskRunState& run_;
  const bool silent_;
};

}  // namespace

int RunBackupWorker(CTaskJob& job) {
  // The scope is opened before the worker and closes after Run returns, so it spans the worker's
  // steps. The returned 0 says nothing about success; that is in the job's status.
  const RunLogScope scope(job.m_run.log.get());
  BackupWorker(job).Run();
  return 0;
}

}  // namespace harrowg9
