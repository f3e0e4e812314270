// The start of a backup run: the request becomes a prepared job, and the run registers with the
// task tree before its worker starts.
#include <memory>
#include <string>

#include "common/drives.h"
#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "common/run_log_scope.h"
#include "common/run_power.h"
#include "common/task_log.h"
#include "controls/icon_ids.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/core/unclosed_run_logs.h"
#include "harrowg9/engine/archive_date_stamp.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/backup_run_thread.h"
#include "harrowg9/engine/backup_set_lists.h"
#include "harrowg9/engine/backup_type_rules.h"
#include "harrowg9/engine/run_gate.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/engine/system_state_backup.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/runner/run_hold.h"
#include "harrowg9/runner/run_requests.h"
#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/run_lock.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_reader.h"
#include "harrowg9/tasks/working_folder_mark.h"
#include "platform/base/file_operations.h"
#include "platform/base/last_error.h"
#include "platform/base/temp_names.h"
#include "platform/base/times.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/message_box.h"
#include "records/task_record.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kTaskBusyText = 126;
constexpr platform::UINT kScheduledTaskBusyText = 227;
constexpr platform::UINT kBackupStartedLine = 48014;
constexpr platform::UINT kKeepsVersionsSuffix = 65161;
constexpr platform::UINT kMarksArchivedLine = 48018;
constexpr platform::UINT kScanningCaption = 48075;
constexpr platform::UINT kInitializingStatus = 65091;
constexpr char kNoShadowCopyRights[] =
    "This instance of Harrowgleam does have privileges to run Shadow Copy Service.  The backup is canceled.";
constexpr platform::DWORD kLogLimitKilobytes = 100000;
constexpr int kDuplicateFiles = 2;
constexpr int kAllFolderNames = 1;

platform::UINT BackupTypeLine(int backupType) {
  switch (backupType) {
    case kFullBackup:
      return 65162;
    case kIncrementalBackup:
      return 65160;
    case kIncrementalNewFilesBackup:
      return 48188;
    case kDifferentialBackup:
      return 48414;
    case kDailyBackup:
      return 47995;
    default:
      return 0;
  }
}

void LogBackupType(CTaskJob& job) {
  if (!job.m_run.log) return;
  const platform::UINT line = BackupTypeLine(job.m_nBackupType);
  std::string text = line != 0 ? LoadResString(line) : std::string();
  if (job.m_nVersions > 0) text += LoadResString(kKeepsVersionsSuffix);
  LogJobLineColored(job, text, kRunLogBlack);
  if (job.m_pAdvanced->m_bResetArchiveBit) LogJobLineColored(job, LoadResString(kMarksArchivedLine), kRunLogBlack);
}

// The run's own folder below the temp path, named by its stamp, made by this run and private to
// its user: it stages copies of the user's files. Two runs that start in the same second must not
// share one (their list files would mix), and a name someone else took first (the temp path may
// be a folder every user shares) is never used, so a taken name gets " (2)", " (3)"... When no
// name can be made there, a fresh folder of the user's own temporary folder serves.
std::string MakeWorkingFolder(std::int64_t now) {
  std::string stamp;
  AppendDateStamp(stamp, nullptr, now);
  const std::string base = JoinPath(GetProcessFolder(ProcessFolder::TempPath), stamp);
  CreatePrivateDirectoryTree(GetFolderPart(base));
  std::string folder = base;
  for (unsigned number = 2; !platform::CreatePrivateDirectory(folder); ++number) {
    if (platform::GetLastError() != platform::ERROR_ALREADY_EXISTS || number > 1000) {
      std::string fresh = platform::MakePrivateTempFolder(stamp + "-");
      if (!fresh.empty()) fresh.pop_back();
      return fresh;
    }
    folder = FormatText("%s (%u)", base.c_str(), number);
  }
  return folder;
}

// The day the task's date filter names, at 00:00:00 local time.
platform::FILETIME DateFilterThreshold(const CConfigDateFilterPage& filter) {
  platform::SYSTEMTIME day{};
  day.wYear = static_cast<platform::WORD>(filter.m_nAfterYear);
  day.wMonth = static_cast<platform::WORD>(filter.m_nAfterMonth);
  day.wDay = static_cast<platform::WORD>(filter.m_nAfterDay);
  platform::FILETIME threshold{};
  platform::SystemTimeToFileTime(&day, &threshold);
  return threshold;
}

bool MakesArchive(const CTaskJob& job) {
  return job.m_nArchiveFormat == kZipArchive || job.m_nArchiveFormat == kBackupFile ||
         job.m_nSourceKind == kSourceKindSystemState;
}

}  // namespace

void CAddWizardThread::OnStartBackup(platform::WPARAM node, platform::LPARAM lParam) {
  std::unique_ptr<BackupRunRequest> request = platform::TakeOwned<BackupRunRequest>(lParam);
  if (job_) return;  // one run per thread
  if (!request) return platform::PostQuitMessage(0);
  RunGateScope gate;

  job_ = std::make_unique<CTaskJob>();
  job_->Reset();
  CTaskJob& job = *job_;
  TaskRunState& run = job.m_run;
  std::shared_ptr<CCatalogItem> lastCatalog = request->catalogItem;
  if (auto* named = reinterpret_cast<CCatalogItem*>(node); named != nullptr && lastCatalog.get() != named) {
    lastCatalog = std::shared_ptr<CCatalogItem>(std::shared_ptr<CCatalogItem>(), named);
  }
  run.runThread = ThreadId();
  run.callingThread = request->callingThread;
  run.mainWindow = request->mainWindow;
  run.progressThread = request->progressThread;
  run.shutdownWhenDone = request->shutdownWhenDone;
  run.scanOnly = request->scanOnly;
  run.ownerDialog = request->ownerDialog;
  run.interactive = request->interactive;
  run.logWindow = request->logWindow;
  job.m_strScriptPath = request->scriptPath;
  job.m_bNoMessages = 1;
  job.CreatePages();
  run.progressWindow = request->progressWindow;
  pendingRun_ = std::move(request->pendingRun);
  platform::FILETIME utcNow{};
  platform::GetSystemTimeAsFileTime(&utcNow);
  run.startTime = platform::TimeTFromFileTime(utcNow);

  std::string target;
  const bool prepared = PrepareJob(*request, target);
  request.reset();
  if (!prepared) return EndWithoutWorker();

  ChooseRunRecord(lastCatalog);
  CConfigCD& cd = *job.m_pCD;
  const bool silent = job.m_bNoMessages != 0;
  if (!(silent && cd.m_bAutoBurn == 0)) cd.m_bEraseDisc = 0;
  if (silent) cd.m_bAutoBurn = 0;
  job.m_strTargetPath = target;

  if (!RegisterRun()) {
    // The tree keeps the task for another run: this one leaves no trace of its own.
    run.history.reset();
    node_.reset();
    job.m_pCatalogItem = nullptr;
    run.listing = nullptr;
    return EndWithoutWorker();
  }
  ShowProgress();
  runContext_ = std::make_unique<BackupRunContext>();
  runContext_->progress = run.progressWindow.get();
  run.runContext = runContext_.get();
  KeepSystemAwake(true);
  keptAwake_ = true;

  if (job.m_nSourceKind == kSourceKindSystemState) {
    gate.Leave();
    BackupSystemState(job);
    return;
  }
  // A differential or new-files backup also takes the files its set lacks, whatever their dates.
  if (run.newFilesListFlag && !job.m_bNewSet) LoadSetFileList(job);
  gate.Leave();
  ContinueWhenRunsReleased([this] { StartWorker(); });
}

bool CAddWizardThread::PrepareJob(BackupRunRequest& request, std::string& target) {
  CTaskJob& job = *job_;
  TaskRunState& run = job.m_run;
  const std::unique_ptr<ZipCallbackContext> context = NewZipCallbackContext(run.mainWindow, job.m_strScriptPath);
  if (job.m_strScriptPath.empty() || !LoadTaskScript(job.m_strScriptPath, target, job, context.get())) return false;
  job.m_strTaskName = GetTaskNameFromPath(job.m_strScriptPath);
  if (ServiceChildFlag) job.m_pAdvanced->m_bSilent = 1;

  if (!run.scanOnly) {
    if (!LockAndOpenLog(request)) return false;
    if (job.m_pAdvanced->m_bOpenFileBackup && AdministratorFlag == 0) {
      LogJobLineColored(job, kNoShadowCopyRights, kRunLogBlack);
      return false;
    }
  }
  run.history = std::make_unique<HistoryRecord>();
  if (run.interactive) job.m_bScheduleOn = 0;

  if (run.scanOnly) {
    job.m_pAdvanced->m_bSilent = 1;
    job.m_bDiscTarget = 0;
    job.m_bRemovableTarget = 0;
    job.m_pAdvanced->m_bOpenFileBackup = 0;
    job.m_pLog->m_nLogLevel = 0;
    job.m_nRemoteKind = 0;
    run.freshFull = 1;
    run.newFilesListFlag = 0;
    return true;
  }
  PrepareBackup(target, request.newSet != 0);
  return true;
}

bool CAddWizardThread::LockAndOpenLog(const BackupRunRequest& request) {
  CTaskJob& job = *job_;
  TaskRunState& run = job.m_run;
  const std::string& name = job.m_strTaskName;
  if (!LockTask(name, 1, 0)) {
    refusedAsBusy_ = true;
    if (request.interactive) {
      AskRunQuestion(request.mainWindow, FormatResourceString(kTaskBusyText, name.c_str()),
                     platform::MB_OK | platform::MB_ICONINFORMATION);
    } else {
      WriteProgramLog(FormatResourceString(kScheduledTaskBusyText, name.c_str()));
    }
    return false;
  }
  locked_ = true;
  if (job.m_pLog->m_nLogLevel == 0 || job.m_strLogFileName.empty()) return true;

  const std::string path = JoinPath(GetProcessFolder(ProcessFolder::LogFolderPath), job.m_strLogFileName);
  auto log = std::make_unique<CLog>(path, kLogLimitKilobytes, platform::TRUE);
  // Only someone who started the run at the screen may be asked, and only when it is not silent.
  log->SetMayAskUser(request.interactive && IsInteractiveProcess() && !job.m_pAdvanced->m_bSilent);
  if (job.m_pLog->m_bClearLog) {
    log->Clear();
  } else {
    log->AskToClearWhenFull();
  }
  log->SetPath(path);
  run.log = std::move(log);
  logScope_ = std::make_unique<RunLogScope>(run.log.get());
  unclosedLog_ = ListUnclosedRunLog(job);
  const std::string line = run.log->WriteFormatted(kBackupStartedLine, name);
  ShowRunLogLine(run.logWindow, line, kRunLogRed);
  return true;
}

void CAddWizardThread::PrepareBackup(std::string& target, bool newSet) {
  CTaskJob& job = *job_;
  TaskRunState& run = job.m_run;
  HistoryRecord& history = *run.history;
  job.m_strJobFilePath = MakeJobFilePath(job.m_strTaskName);
  ReadTaskRunState(job.m_strJobFilePath, job);
  run.setCatalogPath = job.m_strLastCatalogPath;
  // Without its set's catalog the run starts the set as the task's first run does.
  if (newSet) job.m_strFullSetCatalogPath.clear();
  LogBackupType(job);

  const std::int64_t now = run.startTime;
  history.startTime = LocalFileTimeOf(now);
  history.status = kHistoryStatusNone;
  run.workingFolder = MakeWorkingFolder(now);
  AddTemporaryFolder(run.workingFolder);
  // Marked first, so that the sweep of earlier runs' leftovers passes over this run's folder.
  run.workingFolderMark.Take(run.workingFolder);
  RemoveAbandonedWorkingFolders(GetProcessFolder(ProcessFolder::TempPath));
  if (job.m_pDateFilter->m_bDateFilter) run.dateThreshold = DateFilterThreshold(*job.m_pDateFilter);

  if (job.m_nSourceKind == kSourceKindSystemState) {
    job.m_nArchiveFormat = kDuplicateFiles;
    if (job.m_nBackupType > 0) job.m_nBackupType = kFullBackup;
  }
  history.remoteKind = job.m_nRemoteKind;
  history.archiveFormat = job.m_nArchiveFormat;
  history.sourceKind = job.m_nSourceKind;
  SetTargets(target);
  history.backupType = job.m_nBackupType;
  history.versionsToKeep = job.m_nVersions;
  run.versionTime = FreeVersionTime(job, target, now);
  ApplyBackupTypeRules(job, target, now, run.versionTime);

  if (job.m_bDiscTarget && MakesArchive(job)) {
    history.targetPath = run.finalTarget;
  } else if (job.m_nRemoteKind != 0 && MakesArchive(job)) {
    history.targetPath = JoinPath(run.remoteFolder, GetFileNamePart(target));
  } else {
    history.targetPath = target;
  }
  history.taskName = job.m_strTaskName;
  job.m_bNoMessages = job.m_pAdvanced->m_bSilent;
}

void CAddWizardThread::SetTargets(std::string& target) {
  CTaskJob& job = *job_;
  TaskRunState& run = job.m_run;
  if (job.m_bDiscTarget) {
    if (MakesArchive(job)) {
      run.finalTarget = target;
      target = MakeStagingArchivePath(job);
    }
  } else if (job.m_bRemovableTarget) {
    run.finalTarget = target;
  } else if (job.m_nRemoteKind != 0 && MakesArchive(job)) {
    std::string name;
    SplitPath(&run.remoteFolder, &name, target);
    target = JoinPath(run.workingFolder, name);
  }
  if (job.m_nArchiveFormat == kBackupFile) job.m_pFolder->m_nFolderNames = kAllFolderNames;
}

void CAddWizardThread::ChooseRunRecord(const std::shared_ptr<CCatalogItem>& lastCatalog) {
  CTaskJob& job = *job_;
  std::shared_ptr<CCatalogItem> record = job.m_nVersions > 0 ? nullptr : lastCatalog;
  if (!record) {
    // A new catalog of the task: its own, stamped when the task keeps versions.
    record = std::make_shared<CCatalogItem>();
    record->Reset();
    record->m_pArchiveListing = NewArchiveListing();
    std::string catalogName = job.m_strTaskName;
    if (job.m_nVersions > 0) AppendDateStamp(catalogName, nullptr, job.m_run.versionTime);
    ArchiveListing& listing = *record->m_pArchiveListing;
    listing.catalogPath = MakeCatalogFilePath(job.m_strTaskName, catalogName);
    record->m_strCatalogPath = listing.catalogPath;
    listing.taskScriptPath = job.m_strScriptPath;
    if (job.m_bComment == 1) listing.comment = job.m_strComment;
  } else if (!record->m_pArchiveListing) {
    record->m_pArchiveListing = NewArchiveListing();
  }
  node_ = record;
  job.m_pCatalogItem = record.get();
  job.m_run.listing = record->m_pArchiveListing.get();
  const bool addsToSet = job.m_nBackupType >= kIncrementalBackup && job.m_nBackupType <= kDifferentialBackup;
  // A progressive run adds to its set: in a session of its own, or into the set's archive itself.
  const bool addedToSet = job.m_nVersions > 0 || job.m_run.appendFlag != 0;
  job.m_run.listing->addOn = addsToSet && addedToSet && !job.m_run.freshFull ? 1 : 0;
  // A progressive run that adds no session to its set (its first, or one after the set was lost)
  // backs every file up: the history names it a full backup, as the summary names its session.
  if (addsToSet && job.m_run.listing->addOn == 0 && job.m_run.history) job.m_run.history->backupType = kFullBackup;
}

bool CAddWizardThread::RegisterRun() {
  if (node_->m_strCatalogPath.empty()) return true;
  return platform::SendMessage(job_->m_run.mainWindow, UM_TASK_STARTING, reinterpret_cast<platform::WPARAM>(node_.get()),
                               kRunBackup) != 0;
}

void CAddWizardThread::ShowProgress() {
  CDoubleProgress* progress = job_->m_run.progressWindow.get();
  if (job_->m_bNoMessages || progress == nullptr) return;
  progress->SetCaption(LoadResString(kScanningCaption));
  progress->SetTotalFiles(0);
  progress->SetStatusText(LoadResString(kInitializingStatus));
  progress->SetSmallIcon(IDI_PROGRAM_SMALL);
  progress->ShowWindow(true);
  progress->BringToForeground();
}

void CAddWizardThread::EndWithoutWorker() { platform::PostThreadMessage(ThreadId(), UM_BACKUP_DONE, 0, 0); }

}  // namespace harrowg9
