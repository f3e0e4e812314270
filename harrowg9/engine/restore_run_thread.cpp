/*
 * Drives one restore run as a chain of messages to its own thread. The start message becomes a
 * job, an archive on a server may first pass through the download stage, and then a worker chosen
 * by the source runs on a second thread. The handlers share the job and a few flags that belong to
 * this thread, while the worker gets only the job. The end of the run is posted as
 * UM_RESTORE_DONE, whose handler joins the worker before it gives back the lock, the keep-awake
 * and the job.
 */
#include "harrowg9/engine/restore_run_thread.h"

#include <string>
#include <utility>

#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "common/run_power.h"
#include "archivers/foreign_reader.h"
#include "controls/icon_ids.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/engine/restore_copy_worker.h"
#include "harrowg9/engine/restore_download_stage.h"
#include "harrowg9/engine/restore_foreign_worker.h"
#include "harrowg9/engine/restore_job.h"
#include "harrowg9/engine/restore_questions.h"
#include "harrowg9/engine/restore_system_state_worker.h"
#include "harrowg9/engine/restore_zip_worker.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/ftp/ftp_retry_request.h"
#include "harrowg9/ftp/run_connection.h"
#include "harrowg9/listing/archive_kinds.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/runner/progress_thread.h"
#include "harrowg9/runner/restore_status_page.h"
#include "harrowg9/runner/run_requests.h"
#include "harrowg9/tasks/archive_probes.h"
#include "harrowg9/tasks/run_lock.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_rewriters.h"
#include "platform/base/display_path.h"
#include "platform/base/file_operations.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/timers.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/message_box.h"
#include "records/archive_listing.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kTaskBusyText = 126;
constexpr platform::UINT kRestoringFromCaption = 48371;
constexpr platform::UINT kInitializingExtractionStatus = 65080;
constexpr platform::UINT kInitializingRestoreStatus = 48375;
constexpr platform::UINT kLogonLoadFailedStatus = 48370;
constexpr platform::UINT kInitializingDownloadStatus = 48374;
constexpr platform::UINT kDecryptionPrompt = 65125;
constexpr platform::UINT kNothingToRestoreStatus = 61258;

}  // namespace

CExtractWizardThread::CExtractWizardThread() {
  OnMessage(UM_START_RESTORE, [this](platform::WPARAM key, platform::LPARAM request) { OnStartRestore(key, request); });
  OnMessage(UM_RESTORE_DONE, [this](platform::WPARAM, platform::LPARAM finished) { OnRestoreDone(finished); });
  OnMessage(UM_START_UPLOAD, [this](platform::WPARAM, platform::LPARAM) { OnStartDownload(); });
  OnMessage(platform::WM_TIMER, [this](platform::WPARAM, platform::LPARAM) { OnDownloadTimer(); });
  OnMessage(UM_RETRY_UPLOAD, [this](platform::WPARAM request, platform::LPARAM) { OnRetryDownload(request); });
  OnMessage(UM_TRANSFER_FINISHED, [this](platform::WPARAM succeeded, platform::LPARAM) { OnDownloadFinished(succeeded); });
  OnMessage(UM_UPLOAD_SCRIPT_UPDATE, [this](platform::WPARAM password, platform::LPARAM) {
    // Ownership is taken before the job is looked at, so the typed password is freed even when no
    // job is left to save it for.
    const std::unique_ptr<std::string> typed = platform::TakeOwned<std::string>(password);
    if (typed && job_) SaveRestoreServerPassword(*job_, *typed);
  });
  OnMessage(UM_FTP_LOGON_SETTINGS, [](platform::WPARAM password, platform::LPARAM) {
    if (const std::unique_ptr<std::string> typed = platform::TakeOwned<std::string>(password)) SaveFirewallPassword(*typed);
  });
}

// The worker has posted its end; a thread stopped from outside waits for it here.
CExtractWizardThread::~CExtractWizardThread() {
  if (worker_.joinable()) worker_.join();
}

// Runs once or twice for a run. The first pass builds the job and starts either the download or a
// worker; started_ tells the second pass apart, which skips the building and needs no request.
void CExtractWizardThread::OnStartRestore(platform::WPARAM treeKey, platform::LPARAM lParam) {
  std::unique_ptr<RestoreRequest> request = platform::TakeOwned<RestoreRequest>(lParam);
  if (started_) {
    // The second pass, after the archive was downloaded: straight to the worker.
    if (!ended_ && !worker_.joinable()) ChooseWorker();
    return;
  }
  // A job without started_ means that BuildJob failed and its end is already posted, so a further
  // start message must not build another.
  if (job_) return;
  // Without a request no job exists and nothing has been locked or kept awake, so the loop ends
  // directly.
  if (!request) return platform::PostQuitMessage(0);
  const bool goOn = BuildJob(treeKey, *request);
  request.reset();
  if (!goOn) return;
  started_ = true;
  CRestoreJob& job = *job_;
  // These kinds need the archive on a local disk before a worker can read it. A plain copy (format
  // 2) with a login goes straight to ChooseWorker, which gives a source of kind 12 to
  // RunFtpCopyRestore.
  const bool archiveFirst = job.format == kFormatZip || job.format == kFormatOwnArchive || job.locationKind == kRestoreSystemState;
  if (job.ftpLogin && archiveFirst) {
    SetRestoreStatus(job, LoadResString(kInitializingDownloadStatus), kIconInformation);
    platform::PostThreadMessage(ThreadId(), UM_START_UPLOAD, 0, 0);
    return;
  }
  ChooseWorker();
}

// Moves the request into the job and takes what the run must give back later: the keep-awake, the
// pending-run token and the task lock. Each of keptAwake_ and locked_ is set only once its
// resource is held, so OnRestoreDone releases just what was taken, wherever the building stopped.
// When this returns false, the end message is already posted and the caller must start nothing.
bool CExtractWizardThread::BuildJob(platform::WPARAM treeKey, RestoreRequest& request) {
  KeepSystemAwake(true);
  keptAwake_ = true;
  pendingRun_ = std::move(request.pendingRun);

  job_ = std::make_unique<CRestoreJob>();
  CRestoreJob& job = *job_;
  job.extract = std::make_unique<CConfigExtractPage>(0, 0);
  CConfigExtractPage& extract = *job.extract;
  extract.m_nOverwrite = request.overwriteRule;
  extract.m_bIgnoreVolume = request.ignoreVolume;
  extract.m_bRestorePaths = request.keepFolderStructure;
  extract.m_bIgnoreError = request.ignoreErrors;
  extract.m_bHardDiskVolumes = request.extractionSwitch;

  job.destination = request.targetFolder.empty() ? GetProcessFolder(ProcessFolder::TempPath) : request.targetFolder;
  job.decryptionCode = request.decryptionCode;
  job.volumeLabel = request.taskTarget;
  job.progress = request.progressWindow;
  job.mainWindow = request.mainWindow;
  job.restoreThread = ThreadId();
  job.progressThread = request.progressThread;
  job.treeKey = treeKey;
  job.listing = request.currentListing;
  job.counters = std::make_unique<RestoreProgressState>();
  // A plain pointer, valid because the job's own shared_ptr keeps the progress window object alive
  // beside the counters.
  job.counters->progress = job.progress.get();
  job.format = request.backupFormat;
  job.locationKind = request.restoreKind;
  job.singleCallFlag = request.singleCall;
  job.filesBlockSize = static_cast<platform::DWORD>(request.attachedFileBlockSize);
  // The block changes owner here: the job frees it at its end, and the request is left with null
  // so that the two never hold the same handle.
  job.filesBlock = std::exchange(request.attachedFileBlock, nullptr);
  job.selectedCount = request.chosenEntryCount;
  job.remoteKind = request.remoteKind;
  job.taskScript = request.taskScript;
  job.browserWindow = request.ownerBrowser;
  job.keepSubFolders = request.keepFolderStructure;
  job.multiVolume = request.removableOrDisc;
  job.wizardPage = request.statusPage;
  job.dynamicFolders = request.dynamicFolders;
  job.dynamicFolderMap = std::move(request.folderMap);
  if (job.listing) job.firstVolume = job.listing->runCounter1;

  job.taskName = request.taskName;
  if (!job.taskName.empty()) {
    // The lock comes before ChooseSource, which may create the destination folder, so a busy task
    // leaves nothing behind. On refusal locked_ stays false, which keeps the end of this run from
    // releasing a lock it does not hold.
    if (!LockTask(job.taskName, 1, 0)) {
      AskRunQuestion(0, FormatResourceString(kTaskBusyText, request.taskName.c_str()),
                     platform::MB_OK | platform::MB_ICONINFORMATION);
      EndWithoutWorker();
      return false;
    }
    locked_ = true;
  }
  // The source must be settled first: the caption shows the archive path, and LoadFtpSettings
  // derives the server folder from that path and the source kind.
  ChooseSource(request);
  ShowProgress();

  if (job.remoteKind != 0 && !job.taskScript.empty() && !LoadFtpSettings()) {
    SetRestoreStatus(job, LoadResString(kLogonLoadFailedStatus), kIconError);
    EndWithoutWorker();
    return false;
  }
  return true;
}

bool CExtractWizardThread::LoadFtpSettings() {
  CRestoreJob& job = *job_;
  job.ftpLogin = std::make_unique<CConfigFTP1>(0, 0);
  job.ftpTransfer = std::make_unique<CConfigFTP3>(0, 0);
  job.ftpConnection = std::make_unique<CConfigFTP4>(0, 0);
  if (!LoadTaskFtpSettings(job.taskScript, *job.ftpLogin, job.ftpTransfer.get(), job.ftpConnection.get())) {
    // A null ftpLogin is how the other steps recognise a run without a server, so a login that
    // failed to load must not stay in the job.
    job.ftpLogin.reset();
    return false;
  }
  if (job.locationKind == kRestoreRemoteDownload) {
    // The browser's path names the folder to download itself ("/pub/x"); cutting its last part
    // off would download the folder above it.
    std::string chosen = job.archivePath.empty() ? job.selection : JoinPath(job.archivePath, job.selection);
    ConvertBackslashesToSlashes(chosen);
    job.remoteFolder = chosen;
  } else if (job.sourceKind == kSourceZip || job.locationKind == kRestoreSystemState) {
    // Keeps the folder with its closing backslash: for "\pub\x.zip" the last backslash is at index
    // 4, so the first 5 characters, "\pub\", remain. Without a backslash, rfind gives npos, npos +
    // 1 wraps to 0 and the folder is empty.
    job.remoteFolder = job.archivePath.substr(0, job.archivePath.rfind('\\') + 1);
  } else {
    job.remoteFolder = job.archivePath;
  }
  return true;
}

// Fills in the source kind, the archive path and the selection that ChooseWorker and the workers
// rely on. An archive named in the request wins over the listing's. When neither applies, the path
// stays empty and the kind stays kSourceZip.
void CExtractWizardThread::ChooseSource(RestoreRequest& request) {
  CRestoreJob& job = *job_;
  if (job.locationKind == kRestoreSystemState) {
    // The selection stays empty and no destination folder is created here, since the system-state
    // worker takes its target from the first listing entry.
    job.sourceKind = kSourcePlainFolder;
    job.archivePath = request.sourceArchive;
  } else {
    job.selection = request.selectionText;
    if (!request.sourceArchive.empty()) {
      job.archivePath = request.sourceArchive;
      job.sourceKind = IsZifFile(job.archivePath) ? kSourcePlainFolder : kSourceZip;
    } else if (job.locationKind != kRestoreRemoteDownload && job.listing) {
      job.archivePath = job.listing->archivePath;
      job.sourceKind = job.listing->archiveType;
    }
    if (!job.destination.empty()) CreateDirectoryTree(job.destination);
  }
  if (job.locationKind != kRestoreRemoteDownload) {
    if (job.sourceKind == kSourcePlainFolder) job.singleCallChosen = 0;
    // RunZipRestoreAll is chosen only when the request asks for it and errors are not to be
    // ignored. With singleCall 1 and ignoreErrors 1 the value stays 0, and RunZipRestore does the
    // work.
    if (job.sourceKind == kSourceZip && job.singleCallFlag && !job.extract->m_bIgnoreError) job.singleCallChosen = 1;
  }
}

void CExtractWizardThread::ShowProgress() {
  CRestoreJob& job = *job_;
  CDoubleProgress* progress = job.progress.get();
  if (progress == nullptr) return;
  progress->SetCaption(FormatResourceString(kRestoringFromCaption, platform::ToDisplayPath(job.archivePath).c_str()));
  progress->SetStatusText(LoadResString(kInitializingExtractionStatus), kIconInformation);
  // Under a wizard page the progress window is neither shown nor made the owner of dialogs;
  // ownerWindow then keeps the value it had.
  if (job.wizardPage == nullptr) {
    progress->SetSmallIcon(IDI_PROGRAM_SMALL);
    progress->ShowWindow(true);
    progress->BringToForeground();
    job.ownerWindow = progress->GetSafeHwnd();
  }
}

// The code of an encrypted archive is asked once before the worker starts; false ends the run.
bool CExtractWizardThread::AskCodeAtStart() {
  CRestoreJob& job = *job_;
  const bool fixedDrive = job.extract->m_bHardDiskVolumes != 0;
  if (job.sourceKind != kSourceZip || IsArchiveEncrypted(job.archivePath, job.listing.get(), fixedDrive) == 0) {
    return true;
  }
  if (!job.decryptionCode.empty()) {
    job.codeInUse = 1;
    return true;
  }
  const CodeAnswer answer = AskDecryptionCode(
      {FormatResourceString(kDecryptionPrompt, platform::ToDisplayPath(job.archivePath).c_str()), job.ownerWindow});
  // This one code stands for the whole archive, so skipping ends the run and not just one file.
  // The same answer comes back when no window could ask. The other buttons, kCodeOk and
  // kCodeUseForAll, are treated alike.
  if (answer.button == kCodeSkipFile) {
    SetRestoreStatus(job,
                     FormatText("Nothing was restored: '%s' is encrypted, and no decryption code was given",
                                platform::ToDisplayPath(job.archivePath).c_str()),
                     kIconError);
    return false;
  }
  job.decryptionCode = answer.code;
  job.codeInUse = 1;
  return true;
}

// Ends in one of two ways: a worker is started, which posts the end itself, or EndWithoutWorker
// posts it. A path that did neither would leave the thread waiting with the task still locked.
void CExtractWizardThread::ChooseWorker() {
  CRestoreJob& job = *job_;
  if (job.progress && job.remoteKind != 0) {
    const platform::UINT status = job.sourceKind != kSourceZip ? kInitializingRestoreStatus : kInitializingExtractionStatus;
    SetRestoreStatus(job, LoadResString(status), kIconInformation);
  }
  // Must be tested before the source kind: ChooseSource gives a system state kSourcePlainFolder
  // too, and the test further down would send it to a copy worker.
  if (job.locationKind == kRestoreSystemState) return StartWorker(RunNtBackupRestore);
  if (job.sourceKind == kSourceZip) {
    if (!AskCodeAtStart()) return EndWithoutWorker();
    return StartWorker(job.singleCallChosen ? RunZipRestoreAll : RunZipRestore);
  }
  if (job.sourceKind == kSourcePlainFolder) return StartWorker(job.ftpLogin ? RunFtpCopyRestore : RunCopyRestore);
  if (FindForeignFormat(job.sourceKind) != nullptr) return StartWorker(RunForeignRestore);
  SetRestoreStatus(job, LoadResString(kNothingToRestoreStatus), kIconInformation);
  EndWithoutWorker();
}

// The thread borrows the job through a plain pointer, so job_ may be freed only after the join.
// The worker's return value is dropped; its outcome travels in the job and in UM_RESTORE_DONE.
void CExtractWizardThread::StartWorker(int (*worker)(CRestoreJob&)) {
  CRestoreJob* job = job_.get();
  worker_ = std::thread([job, worker] { worker(*job); });
}

// Posts the end instead of calling OnRestoreDone, which frees the job: the callers up the stack
// still hold references to it and return first.
void CExtractWizardThread::EndWithoutWorker() { platform::PostThreadMessage(ThreadId(), UM_RESTORE_DONE, 0, 0); }

void CExtractWizardThread::OnStartDownload() {
  if (!job_ || ended_ || download_) return;
  OnStartRestoreDownload(*job_, *this, download_);
}

void CExtractWizardThread::OnDownloadTimer() {
  if (job_ && download_) OnRestoreTimer(*job_, *download_);
}

void CExtractWizardThread::OnRetryDownload(platform::WPARAM request) {
  // Taken before the checks, so a request that arrives too late is freed as well.
  std::unique_ptr<FtpRetryRequest> owned = platform::TakeOwned<FtpRetryRequest>(request);
  if (job_ && download_ && !ended_) OnRestoreRetryDownload(*job_, *download_, std::move(owned));
}

void CExtractWizardThread::OnDownloadFinished(platform::WPARAM succeeded) {
  if (!job_ || ended_) return EndDownload();
  OnRestoreTransferFinished(*job_, download_, succeeded != 0 ? 1 : 0);
}

// May be called repeatedly, as both OnRestoreDone and ExitInstance do. The timer has to go first,
// because its id is stored in the session that is released next.
void CExtractWizardThread::EndDownload() {
  if (download_ && download_->timerId != 0) platform::KillTimer(0, download_->timerId);
  download_.reset();
}

// A thread stopped from outside while downloading ends the connection on its own thread.
int CExtractWizardThread::ExitInstance() {
  EndDownload();
  return MessageThread::ExitInstance();
}

void CExtractWizardThread::OnRestoreDone(platform::LPARAM finished) {
  // Only the first end message counts; a second one would otherwise repeat the clean-up and report
  // the run twice.
  if (ended_) return;
  ended_ = true;
  EndDownload();
  // The worker posts its end while still running, so it may yet touch the job; the join makes sure
  // it has returned before anything is released.
  if (worker_.joinable()) worker_.join();
  // The run's own clean-up comes first: once the run is given back below, the process may end.
  if (job_) {
    CRestoreJob& job = *job_;
    if (job.deleteArchiveAtEnd) platform::DeleteFile(job.archivePath);
    const std::string name =
        job.taskName.empty() ? platform::ToDisplayPath(GetFileNamePart(job.archivePath)) : job.taskName;
    WriteProgramLog(FormatText("Restore - %s is done (%s).", name.c_str(), job.result ? "restored" : "not restored"));
    if (locked_) UnlockTask(job.taskName, 1);
    locked_ = false;
  }
  if (keptAwake_) KeepSystemAwake(false);
  keptAwake_ = false;
  if (job_) {
    // With job_ emptied, download messages still in the queue find no job and do nothing to it.
    std::unique_ptr<CRestoreJob> job = std::move(job_);
    // A download that never started (no login, a busy task) still frees its browser.
    if (job->locationKind == kRestoreRemoteDownload) TellBrowser(*job, 0);
    if (job->wizardPage != nullptr) job->wizardPage->OnRestoreDone(job->result);
    // SendMessage returns only after the main window has handled the message, so the task tree is
    // up to date before the run is handed back. A key of 0 means there is no record to update.
    if (job->treeKey != 0) platform::SendMessage(job->mainWindow, UM_TASK_FINISHED, job->treeKey, finished);
    // Both values are copied out because the job is freed before the run is handed back, after
    // which the process may end.
    const platform::DWORD progressThread = job->progressThread;
    const platform::HWND mainWindow = job->mainWindow;
    job.reset();
    if (progressThread != 0) {
      platform::PostThreadMessage(progressThread, UM_BACKUP_DONE, 0, 1);
    } else {
      // Without a progress thread to finish the run, this thread does so itself with the token it
      // kept from the request.
      FinishRun(mainWindow, 0, 1, pendingRun_);
    }
  }
  platform::PostQuitMessage(0);
}

std::unique_ptr<platform::MessageThread> NewRestoreRunThread() { return std::make_unique<CExtractWizardThread>(); }

}  // namespace harrowg9
