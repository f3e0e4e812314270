#pragma once
// The thread of one run's progress. Its start message (UM_START_BACKUP or UM_START_RESTORE, the
// request owned in lParam) makes the progress object and its window, hidden, and starts the run
// thread with the same message and request. UM_BACKUP_DONE from the run ends it (FinishRun): the
// run's pending count is given back, the main window may come to the front, and the window goes
// with the thread. A run that kept the machine awake lets go of it itself before it ends.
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

// The end of a run as its progress thread (or a run without one) carries it out: a shut-down
// goes to the main frame's exit check, the pending-run token is given back, and the main window
// comes to the front when asked.
void FinishRun(platform::HWND mainWindow, int shutDown, int bringToFront, PendingRunToken& pendingRun);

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
