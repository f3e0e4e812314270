#pragma once
// The thread of one run's progress. Its start message (UM_START_BACKUP or UM_START_RESTORE, the
// request owned in lParam) makes the progress object and its window, hidden, and starts the run
// thread with the same message and request. UM_BACKUP_DONE from the run ends it: the machine may
// sleep again, the run's pending count is given back, the main window may come to the front, and
// the window goes with the thread.
//
// A run that asked to shut the machine down when done does not shut it down here: it sets the
// program's shut-down-when-done flag and starts the main frame's exit check, which waits for the
// other runs and restores and drops the shut-down when one of them failed.
#include <memory>
#include <mutex>

#include "common/pending_runs.h"
#include "harrowg9/runner/double_progress.h"
#include "platform/kernel/message_thread.h"

namespace harrowg9 {

class CProgressThread : public platform::MessageThread {
 public:
  CProgressThread();
  ~CProgressThread() override;

  // The progress object of the run; null before the start message.
  std::shared_ptr<CDoubleProgress> ProgressWindow() const;

 protected:
  int ExitInstance() override;

 private:
  template <typename Request>
  void OnStart(platform::UINT message, platform::WPARAM catalogItem, platform::LPARAM request);
  void OnBackupDone(platform::WPARAM shutDown, platform::LPARAM bringToFront);
  void EndWithoutRun(const char* what);

  mutable std::mutex progressMutex_;
  std::shared_ptr<CDoubleProgress> progress_;
  platform::HWND mainWindow_ = 0;
  PendingRunToken pendingRun_;
};

}  // namespace harrowg9
