#pragma once
// CAddWizardThread: the thread of one backup run, started by the run's progress thread. Its
// start message UM_START_BACKUP (wParam: the task's last catalog record or null, lParam: the
// owned BackupRunRequest) turns the request into a prepared job: the task script loaded, the
// task locked, its log opened, the backup type's rules applied, the run registered with the task
// tree. Then the worker thread makes the backup (backup_worker.h). The thread serves the
// upload's messages and ends with UM_BACKUP_DONE, which every run gets exactly once and which
// records what the run leaves behind: journal record, job-file entry, catalog, logs.
#include <memory>
#include <string>
#include <thread>

#include "common/pending_runs.h"
#include "platform/kernel/message_thread.h"

namespace harrowg9 {

class CTaskJob;
class RunLogScope;
class UnclosedRunLog;
struct BackupRunContext;
struct BackupRunRequest;
struct CCatalogItem;
struct FtpUploadState;

class CAddWizardThread : public platform::MessageThread {
 public:
  CAddWizardThread();
  ~CAddWizardThread() override;

 protected:
  int ExitInstance() override;

 private:
  void OnStartBackup(platform::WPARAM node, platform::LPARAM request);
  // Steps before the run is registered; false when the run cannot go on (the reason is logged).
  bool PrepareJob(BackupRunRequest& request, std::string& target);
  bool LockAndOpenLog(const BackupRunRequest& request);
  void PrepareBackup(std::string& target, bool newSet);
  void SetTargets(std::string& target);
  void ChooseRunRecord(const std::shared_ptr<CCatalogItem>& lastCatalog);
  bool RegisterRun();
  void ShowProgress();
  void StartWorker();
  // Ends a run that never reached its worker.
  void EndWithoutWorker();

  void OnStartUpload();
  void OnUploadTimer();
  void OnRetryUpload(platform::WPARAM request);
  void OnBackupDone();
  void OnTransferFinished(platform::WPARAM succeeded);
  void OnUploadPasswordSaved(platform::WPARAM password);
  void RecordRun();
  void RecordArchive();
  void AppendJournalRecord();
  // Writes the run's record to the job file; a failure, or a damaged job file set aside, is
  // logged and leaves the run incomplete. True when written.
  bool UpdateJobFile(int archiveMade);
  void NotifyWindowsOfRunEnd(int archiveMade);
  void HandOnRunEnd();

  std::unique_ptr<CTaskJob> job_;
  std::unique_ptr<BackupRunContext> runContext_;
  // The run's record: the tree's own (kept alive for the run) or one the run made.
  std::shared_ptr<CCatalogItem> node_;
  std::unique_ptr<RunLogScope> logScope_;
  std::unique_ptr<UnclosedRunLog> unclosedLog_;
  // The upload stage, from UM_START_UPLOAD to UM_TRANSFER_FINISHED.
  std::unique_ptr<FtpUploadState> upload_;
  std::thread worker_;
  // The pending-run token of a run that has no progress thread to give it back.
  PendingRunToken pendingRun_;
  bool locked_ = false;
  bool refusedAsBusy_ = false;
  bool keptAwake_ = false;
  bool ended_ = false;
};

// A new backup run thread, not started (the run-thread factory's backup maker).
std::unique_ptr<platform::MessageThread> NewBackupRunThread();

}  // namespace harrowg9
