#pragma once
// Where the main frame turns a task script into a backup run. A run started for an unattended
// or shut-down-when-done process carries the counted token its caller took and gives it back
// when it ends; a run that does not start gives it back at once.
#include <string>

#include "common/pending_runs.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class CMainFrame;

class TaskRunner {
 public:
  virtual ~TaskRunner() = default;
  // 1 when a run was started, 0 when not (the failure is reported to the user, or to the
  // program log when the process is unattended).
  virtual int RunTaskScript(const std::string& scriptPath, int shutdownWhenDone, platform::HWND ownerDialog,
                            int interactive, PendingRunToken pendingRun) = 0;
};

// The program's runner: the task runner over the frame's task tree, the frame's window owning
// the run's messages.
class TreeTaskRunner : public TaskRunner {
 public:
  explicit TreeTaskRunner(CMainFrame& frame) : frame_(frame) {}
  int RunTaskScript(const std::string& scriptPath, int shutdownWhenDone, platform::HWND ownerDialog,
                    int interactive, PendingRunToken pendingRun) override;

 private:
  CMainFrame& frame_;
};

}  // namespace harrowg9
