/*
 * Ties the window messages of a backup run to the object that owns its job, so start, upload,
 * retry and end are handled one after another on this thread. The start message fills job_,
 * StartWorker lends it to a worker thread, and the done message joins that worker before job_ is
 * given up. The upload handlers share upload_ and check it with job_, so a message that comes at
 * the wrong stage does nothing.
 */
#include "harrowg9/engine/backup_run_thread.h"

#include "common/run_log_scope.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/unclosed_run_logs.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/backup_worker.h"
#include "harrowg9/engine/upload_stage.h"
#include "harrowg9/ftp/ftp_retry_request.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/owned_payload.h"

namespace harrowg9 {

CAddWizardThread::CAddWizardThread() {
  OnMessage(UM_START_BACKUP, [this](platform::WPARAM node, platform::LPARAM request) { OnStartBackup(node, request); });
  OnMessage(UM_BACKUP_DONE, [this](platform::WPARAM, platform::LPARAM) { OnBackupDone(); });
  OnMessage(UM_START_UPLOAD, [this](platform::WPARAM, platform::LPARAM) { OnStartUpload(); });
  OnMessage(UM_TRANSFER_FINISHED, [this](platform::WPARAM succeeded, platform::LPARAM) { OnTransferFinished(succeeded); });
  OnMessage(UM_UPLOAD_SCRIPT_UPDATE, [this](platform::WPARAM password, platform::LPARAM) { OnUploadPasswordSaved(password); });
  // Uses neither job_ nor upload_, so the password is passed on even when no run is active.
  OnMessage(UM_FTP_LOGON_SETTINGS, [](platform::WPARAM password, platform::LPARAM) {
    OnFirewallPasswordEntered(platform::TakeOwned<std::string>(password));
  });
  OnMessage(UM_RETRY_UPLOAD, [this](platform::WPARAM request, platform::LPARAM) { OnRetryUpload(request); });
  OnMessage(platform::WM_TIMER, [this](platform::WPARAM, platform::LPARAM) { OnUploadTimer(); });
}

// The worker has ended with its last message; a thread stopped from outside waits for it here.
CAddWizardThread::~CAddWizardThread() {
  // Destroying a joinable std::thread would terminate the process; after OnBackupDone has joined,
  // or if no worker started, there is nothing to wait for.
  if (worker_.joinable()) worker_.join();
}

void CAddWizardThread::StartWorker() {
  // The worker gets a bare pointer, so job_ must stay in place until the worker is joined.
  CTaskJob* job = job_.get();
  worker_ = std::thread([job] { RunBackupWorker(*job); });
}

// A thread stopped from outside while uploading ends the connection on its own thread.
int CAddWizardThread::ExitInstance() {
  EndUploadState(upload_);
  return MessageThread::ExitInstance();
}

void CAddWizardThread::OnStartUpload() {
  // A second start during an upload is ignored. The namespace is spelled out because the member of
  // the same name hides the free function.
  if (job_ && !ended_ && !upload_) harrowg9::OnStartUpload(*job_, *this, upload_);
}

void CAddWizardThread::OnUploadTimer() {
  if (job_ && upload_) harrowg9::OnUploadTimer(*job_, *upload_);
}

void CAddWizardThread::OnRetryUpload(platform::WPARAM request) {
  // Taken before the check, so the request is freed even when no upload is left to retry.
  std::unique_ptr<FtpRetryRequest> owned = platform::TakeOwned<FtpRetryRequest>(request);
  if (job_ && upload_) harrowg9::OnRetryUpload(*job_, *upload_, std::move(owned));
}

std::unique_ptr<platform::MessageThread> NewBackupRunThread() { return std::make_unique<CAddWizardThread>(); }

}  // namespace harrowg9
