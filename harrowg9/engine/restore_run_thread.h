#pragma once
// CExtractWizardThread: the thread of one restore run, started by the run's progress thread.
// Its start message UM_START_RESTORE (wParam: the task's record or 0, lParam: the owned
// RestoreRequest) turns the request into a CRestoreJob: the extract options, the task's run
// lock, the source and destination, the progress window, and the decryption code when the
// archive is encrypted. Then exactly one worker restores the files, chosen by the source: the
// ZIP workers (restore_zip_worker.h), the plain-copy workers (restore_copy_worker.h), the
// foreign-archive worker (restore_foreign_worker.h) or the system-state worker. Every path ends
// with one UM_RESTORE_DONE, which tells the task tree and the progress thread, releases the
// lock and the keep-awake, and frees the job.
#include <memory>
#include <thread>

#include "common/pending_runs.h"
#include "platform/kernel/message_thread.h"

namespace harrowg9 {

struct CRestoreJob;
struct RestoreFtpSession;
struct RestoreRequest;

class CExtractWizardThread : public platform::MessageThread {
 public:
  CExtractWizardThread();
  ~CExtractWizardThread() override;

 protected:
  int ExitInstance() override;

 private:
  void OnStartRestore(platform::WPARAM treeKey, platform::LPARAM request);
  // The first pass: false when the run ended already (its UM_RESTORE_DONE is posted).
  bool BuildJob(platform::WPARAM treeKey, RestoreRequest& request);
  void ChooseSource(RestoreRequest& request);
  void ShowProgress();
  bool AskCodeAtStart();
  void ChooseWorker();
  void StartWorker(int (*worker)(CRestoreJob&));
  void EndWithoutWorker();
  void OnRestoreDone(platform::LPARAM finished);
  // The download stage's messages.
  void OnStartDownload();
  void OnDownloadTimer();
  void OnRetryDownload(platform::WPARAM request);
  void OnDownloadFinished(platform::WPARAM succeeded);
  void EndDownload();
  // The task's FTP settings and the backup's folder on the server; false when they cannot be
  // loaded (the run says so).
  bool LoadFtpSettings();

  std::unique_ptr<CRestoreJob> job_;
  // The download stage, from UM_START_UPLOAD to UM_TRANSFER_FINISHED.
  std::unique_ptr<RestoreFtpSession> download_;
  std::thread worker_;
  PendingRunToken pendingRun_;
  bool started_ = false;
  bool keptAwake_ = false;
  bool locked_ = false;
  bool ended_ = false;
};

// A new restore run thread, not started (the run-thread factory's restore maker).
std::unique_ptr<platform::MessageThread> NewRestoreRunThread();

}  // namespace harrowg9
