#include "harrowg9/engine/backup_run_thread.h"

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/run_log_scope.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/backup_worker.h"
#include "harrowg9/engine/unavailable_stages.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/tasks/task_job.h"

namespace harrowg9 {

CAddWizardThread::CAddWizardThread() {
  OnMessage(UM_START_BACKUP, [this](platform::WPARAM node, platform::LPARAM request) { OnStartBackup(node, request); });
  OnMessage(UM_BACKUP_DONE, [this](platform::WPARAM, platform::LPARAM) { OnBackupDone(); });
  OnMessage(UM_START_UPLOAD, [this](platform::WPARAM, platform::LPARAM) { OnStartUpload(); });
  OnMessage(UM_TRANSFER_FINISHED, [this](platform::WPARAM succeeded, platform::LPARAM) { OnTransferFinished(succeeded); });
  OnMessage(UM_UPLOAD_SCRIPT_UPDATE, [this](platform::WPARAM password, platform::LPARAM) { OnUploadPasswordSaved(password); });
}

// The worker has ended with its last message; a thread stopped from outside waits for it here.
CAddWizardThread::~CAddWizardThread() {
  if (worker_.joinable()) worker_.join();
}

void CAddWizardThread::StartWorker() {
  CTaskJob* job = job_.get();
  worker_ = std::thread([job] { RunBackupWorker(*job); });
}

void CAddWizardThread::OnStartUpload() {
  if (job_ && !ended_) StartUpload(*job_);
}

std::unique_ptr<platform::MessageThread> NewBackupRunThread() { return std::make_unique<CAddWizardThread>(); }

}  // namespace harrowg9
