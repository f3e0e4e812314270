// The end of a backup run: what it leaves behind (journal record, job-file entry, catalog), the
// windows and processes told, the end of an upload, and the run thread's own end.
#include <future>
#include <memory>
#include <string>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "common/run_log_scope.h"
#include "common/run_power.h"
#include "common/shell_file_helpers.h"
#include "common/task_log.h"
#include "harrowg9/core/analysis_result.h"
#include "harrowg9/core/exit_status.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/core/unclosed_run_logs.h"
#include "harrowg9/engine/backup_catalog.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/backup_run_thread.h"
#include "harrowg9/engine/backup_set_lists.h"
#include "harrowg9/engine/duplicate_files.h"
#include "harrowg9/engine/interactive_instance.h"
#include "harrowg9/engine/job_run_entry.h"
#include "harrowg9/engine/mapi_mailer.h"
#include "harrowg9/engine/run_listing_totals.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_outcome.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/engine/single_file_catalog.h"
#include "harrowg9/engine/upload_stage.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/runner/progress_thread.h"
#include "harrowg9/scheduling/schedule_registration.h"
#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/run_journal.h"
#include "harrowg9/tasks/run_lock.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_rewriters.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "platform/base/damaged_file.h"
#include "platform/base/display_path.h"
#include "platform/base/file_operations.h"
#include "platform/base/times.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "platform/kernel/window_requests.h"
#include "platform/ui/message_box.h"
#include "records/archive_listing.h"
#include "records/history_record.h"
#include "zipengine/result_codes.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kUploadFailedText = 48369;
constexpr platform::UINT kDeleteTempFileQuestion = 48182;
constexpr platform::UINT kJobFileSetAsideText = 48601;
constexpr platform::UINT kJournalSetAsideText = 48614;
constexpr platform::UINT kRecordWriteFailedText = 25;
constexpr platform::UINT kJobFileUnwritableText = 48631;
constexpr platform::UINT kCatalogFolderSetAsideText = 48632;
constexpr char kJournalWriteFailed[] = "Failed to write to journal file";
constexpr char kReminderFailed[] = "Failed to update notification status";
constexpr int kDuplicateFiles = 2;
constexpr int kOnlineServer = 2;

void PostChangedPath(platform::HWND mainWindow, const std::string& path) {
  platform::PostOwned(mainWindow, UM_HISTORY_CHANGED, std::make_unique<std::string>(path), 0);
}

// A string-table text about one path, as people read paths.
std::string PathText(platform::UINT textId, const std::string& path) {
  return FormatResourceString(textId, platform::ToDisplayPath(path).c_str());
}

// A line of the run's in the program log: an unattended run may keep no task log.
void LogInProgramLog(const CTaskJob& job, const std::string& text) {
  WriteProgramLog(FormatText("Backup - %s: %s", job.m_strTaskName.c_str(), text.c_str()));
}

// What became of one of the run's records, in both logs.
void LogRecordLine(CTaskJob& job, const std::string& text) {
  LogJobLine(job, text);
  LogInProgramLog(job, text);
}

// A damaged file of the run's, kept aside: named with its new place in both logs.
void LogSetAsideFile(CTaskJob& job, platform::UINT textId, const std::string& path, const std::string& aside) {
  LogRecordLine(job, FormatResourceString(textId, platform::ToDisplayPath(path).c_str(),
                                          platform::ToDisplayPath(aside).c_str()));
}

// A folder where the catalog belongs would fail this run's catalog and every later one.
void SetAsideFolderInCatalogsPlace(CTaskJob& job, const std::string& catalogPath) {
  if (GetPathKind(catalogPath) != PATH_FOLDER) return;
  const std::string aside = platform::MoveDamagedFileAside(catalogPath);
  if (!aside.empty()) LogSetAsideFile(job, kCatalogFolderSetAsideText, catalogPath, aside);
}

// The archive is whole, also when it could not be listed for its catalog.
bool MadeUsableBackup(std::int32_t status) {
  return status == kHistoryStatusDone || status == kHistoryStatusCatalogIncomplete;
}

// After the catalog is written: views read its entries from its file when they need them.
void FreeWrittenBlocks(ArchiveListing& listing) {
  listing.compactEntries.reset();
  delete listing.blockA;
  listing.blockA = nullptr;
  listing.blockASize = 0;
  delete listing.blockC;
  listing.blockC = nullptr;
  listing.blockCSize = 0;
}

}  // namespace

void CAddWizardThread::OnBackupDone() {
  if (!job_) return platform::PostQuitMessage(0);
  if (ended_) return;
  ended_ = true;
  if (worker_.joinable()) worker_.join();
  CTaskJob& job = *job_;
  TaskRunState& run = job.m_run;

  if (run.scanOnly) {
    // The tree hears of every run it registered; the dialog only while it is still there.
    if (node_) platform::SendMessage(run.mainWindow, UM_TASK_FINISHED, reinterpret_cast<platform::WPARAM>(node_.get()), 0);
    if (platform::IsWindow(run.ownerDialog)) {
      AnalysisResult result;
      result.files = static_cast<std::uint32_t>(run.filePaths.size());
      result.totalSize = run.totalSize;
      result.skipped = run.skippedCount;
      platform::SendMessage(run.ownerDialog, UM_ANALYSIS_DONE, reinterpret_cast<platform::WPARAM>(&result), 0);
    }
  } else {
    if (run.history) RecordRun();
    if (run.closingAfterRecords) ReportArchiveRunEnd(run.history ? run.history->status : kHistoryStatusDone, &job);
    // A start refused while the task ran is the asker's failure, not this process's: its other
    // runs may all have done well.
    if (!refusedAsBusy_) NoteRunExitStatus(RunExitStatus(job));
  }
  if (job.m_bEmailNotification) CMapiMailer::SendRunNotification(job);

  // The copies of the run's files are of no use once it is over, and may be large; the folder
  // goes with the run when nothing else is left in it. An archive the run kept there (a burn or
  // an upload that failed, the user having chosen to keep it) stays for the user, also when the
  // program ends.
  run.workingFolderMark.Release();
  if (!run.workingFolder.empty()) {
    const std::string shadowFolder = JoinPath(run.workingFolder, "Vss");
    if (GetPathKind(shadowFolder) == PATH_FOLDER) DeleteFolderTree(shadowFolder);
    platform::RemoveDirectory(run.workingFolder);
    if (run.workingFolderKept) {
      KeepTemporaryFolder(run.workingFolder);
      run.workingFolder.clear();
    }
  }
  run.history.reset();
  logScope_.reset();
  unclosedLog_.reset();
  run.log.reset();
  if (keptAwake_) KeepSystemAwake(false);

  // Logged and unlocked before the run is handed back: a program that ends with its last run
  // writes its exit line after this one and finds the task free.
  const std::string name = job.m_strTaskName.empty() ? GetTaskNameFromPath(job.m_strScriptPath) : job.m_strTaskName;
  WriteProgramLog(FormatText("Backup - %s is done.", name.c_str()));
  if (locked_) UnlockTask(name, 1);
  locked_ = false;
  HandOnRunEnd();
  run.runContext = nullptr;
  run.listing = nullptr;
  FreeTaskJobListing(std::move(job_));
  platform::PostQuitMessage(0);
}

void CAddWizardThread::RecordRun() {
  CTaskJob& job = *job_;
  TaskRunState& run = job.m_run;
  HistoryRecord& history = *run.history;
  platform::SYSTEMTIME now{};
  platform::GetLocalTime(&now);
  platform::SystemTimeToFileTime(&now, &history.endTime);
  // A run that ended without a result of its own (the ZIP engine failed, the target could not be
  // chosen) failed: the journal has no status for "none".
  if (history.status == kHistoryStatusNone) history.status = kHistoryStatusFailed;
  // A backup that failed (its burn, its verify) is no base for the next run, whatever its target:
  // as for an upload that failed, the set keeps its date threshold, file list and last catalog,
  // and only the run's entry is recorded.
  if (!MadeUsableBackup(history.status)) job.m_bArchiveMade = 0;
  // The catalog first: the journal record says whether it was written.
  if (node_) {
    node_->m_strNodeScript = job.m_strScriptPath;
    AddJobRunEntry(job);
    if (job.m_bArchiveMade) {
      RecordArchive();
    } else {
      UpdateJobFile(0);
    }
  }
  AppendJournalRecord();
  if (node_) NotifyWindowsOfRunEnd(job.m_bArchiveMade);
}

void CAddWizardThread::AppendJournalRecord() {
  CTaskJob& job = *job_;
  std::string setAside;
  const bool appended = AppendHistory(*job.m_run.history, &setAside) != 0;
  if (!setAside.empty()) LogSetAsideFile(job, kJournalSetAsideText, GetHistoryFilePath(), setAside);
  if (!appended) {
    LogRecordLine(job, PathText(kRecordWriteFailedText, GetHistoryFilePath()));
    job.m_run.recordIncomplete = true;
  }
  PostChangedPath(job.m_run.mainWindow, GetHistoryFilePath());
}

bool CAddWizardThread::UpdateJobFile(int archiveMade) {
  CTaskJob& job = *job_;
  std::string setAside;
  const bool written = UpdateTaskScriptAfterRun(job, archiveMade, &setAside) != 0;
  if (!setAside.empty()) {
    LogSetAsideFile(job, kJobFileSetAsideText, job.m_strJobFilePath, setAside);
    job.m_run.recordIncomplete = true;
  }
  if (!written) {
    LogJobLine(job, kJournalWriteFailed);
    LogRecordLine(job, PathText(kJobFileUnwritableText, job.m_strJobFilePath));
    job.m_run.recordIncomplete = true;
  }
  return written;
}

void CAddWizardThread::RecordArchive() {
  CTaskJob& job = *job_;
  TaskRunState& run = job.m_run;
  ArchiveListing& listing = *run.listing;
  RecordSetFileList(job);
  job.m_strLastCatalogPath = listing.catalogPath;
  if (job.m_bNewSet) job.m_strFullSetCatalogPath = listing.catalogPath;
  CopyMd5ListToListing(job);
  RecordSetSources(job);
  AddArchiveToSet(job, listing.archivePath);
  AddCatalogFolderToSet(job, listing.catalogPath);
  if (platform::FileTimeToU64(listing.listingTime) == 0) {
    platform::LocalFileTimeToFileTime(&run.history->endTime, &listing.listingTime);
  }
  // The catalog's entries are packed while the job file is written, whose flush waits for the disk.
  std::future<PackedZifEntries> packing = PackZifEntriesAhead(listing);
  // Without the job file's record no catalog is written: the run's status says so.
  bool catalogWritten = false;
  if (UpdateJobFile(1)) {
    if (job.m_pAdvanced->m_bNotify && !RenewBackupReminder(job)) LogJobLine(job, kReminderFailed);
    SetAsideFolderInCatalogsPlace(job, listing.catalogPath);
    catalogWritten = WriteZif(listing.catalogPath, listing, listing.addOn, true, run.log.get(), &packing) != 0;
    // The task log has the writer's own line.
    if (!catalogWritten) LogInProgramLog(job, PathText(kRecordWriteFailedText, listing.catalogPath));
  }
  if (!catalogWritten) {
    run.recordIncomplete = true;
    if (run.history->status == kHistoryStatusDone) run.history->status = kHistoryStatusCatalogIncomplete;
  }
  FreeWrittenBlocks(listing);
}

void CAddWizardThread::NotifyWindowsOfRunEnd(int archiveMade) {
  const CTaskJob& job = *job_;
  const platform::LPARAM flags = (static_cast<platform::LPARAM>(archiveMade & 0xFFFF) << 16) | 1;
  platform::SendMessage(job.m_run.mainWindow, UM_TASK_FINISHED, reinterpret_cast<platform::WPARAM>(node_.get()), flags);
  PostChangedPath(job.m_run.mainWindow, job.m_strJobFilePath);
  if (ServiceChildFlag) NotifyInteractiveInstance(job.m_strTaskName.c_str(), job.m_strTaskName.size() + 1);
}

// The progress thread ends the run as the user sees it; a run without one does that here. A
// shutdown always waits for the main frame's check that no other run is left and none failed.
void CAddWizardThread::HandOnRunEnd() {
  const TaskRunState& run = job_->m_run;
  const int bringToFront = job_->m_bNoMessages ? 0 : 1;
  if (run.progressThread != 0) {
    platform::PostThreadMessage(run.progressThread, UM_BACKUP_DONE, static_cast<platform::WPARAM>(run.shutdownWhenDone),
                                bringToFront);
  } else {
    FinishRun(run.mainWindow, run.shutdownWhenDone, bringToFront, pendingRun_);
  }
}

void CAddWizardThread::OnTransferFinished(platform::WPARAM succeeded) {
  EndUploadState(upload_);
  if (!job_ || ended_) return;
  CTaskJob& job = *job_;
  TaskRunState& run = job.m_run;
  CDoubleProgress* progress = JobProgress(job);
  const std::string localPath = job.m_strTargetPath;
  if (succeeded != 0) {
    if (job.m_nSourceKind == kSourceKindSystemState) {
      if (run.history) CatalogSingleFileBackup(job, *run.history, run.remoteFolder, progress);
      platform::DeleteFile(localPath);
    } else if (job.m_nArchiveFormat != kDuplicateFiles) {
      std::string archivePath = localPath;
      CreateBackupCatalog(job, archivePath, nullptr, 0);
      platform::DeleteFile(localPath);
    } else {
      CatalogUploadedCopies(job);
    }
    return EndRun(job);
  }

  std::string text = LoadResString(kUploadFailedText);
  const bool cancelled = progress != nullptr && progress->IsCancelled();
  if (cancelled) SetRunStatus(job, kHistoryStatusFailed);
  if (!job.m_bNoMessages) {
    const platform::HWND owner = RunMessageWindow(job);
    if (owner != 0) platform::SetForegroundWindow(owner);
    if (job.m_nArchiveFormat == kDuplicateFiles && job.m_nSourceKind != kSourceKindSystemState) {
      AskRunQuestion(owner, text, platform::MB_OK | platform::MB_ICONINFORMATION);
    } else {
      AskToDeleteTempFile(
          job, owner, text + "  " + FormatResourceString(kDeleteTempFileQuestion, platform::ToDisplayPath(localPath).c_str()),
          localPath);
    }
  }
  // Cancelled as the run's other stages are: the log closes with the cancel.
  if (cancelled) {
    ReportRunError(zipengine::kZipCancelled, &job);
  } else {
    ReportRunFailure(text, &job);
  }
  // The backup did not reach its place: no shutdown follows, and the run counts as failed.
  FailRun(job);
  EndRun(job);
}

void CAddWizardThread::OnUploadPasswordSaved(platform::WPARAM password) {
  const std::unique_ptr<std::string> typed = platform::TakeOwned<std::string>(password);
  if (!typed || !job_) return;
  CTaskJob& job = *job_;
  if (job.m_nRemoteKind == kOnlineServer) {
    job.m_pOnline->m_strPassword = *typed;
    job.m_pOnline->m_bSavePassword = 1;
  } else {
    job.m_pFTP1->m_strPassword = *typed;
    job.m_pFTP1->m_bSavePassword = 1;
  }
  UpdateTaskScriptAfterUpload(job);
}

}  // namespace harrowg9
