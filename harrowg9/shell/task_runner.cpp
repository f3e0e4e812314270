/*
 * Passes the frame's run requests to the free function RunTaskScript, adding the frame's task tree
 * and window, and returns its answer.
 */
#include "harrowg9/shell/task_runner.h"

#include "harrowg9/runner/run_task_script.h"
#include "harrowg9/shell/main_frame.h"

namespace harrowg9 {

int TreeTaskRunner::RunTaskScript(const std::string& scriptPath, int shutdownWhenDone, platform::HWND ownerDialog,
                                  int interactive, PendingRunToken pendingRun) {
  // The namespace is spelled out because the member of the same name would otherwise hide the
  // function. The token is moved on, so the run's side gives it back.
  return harrowg9::RunTaskScript(frame_.TreeView(), frame_.GetSafeHwnd(), scriptPath, shutdownWhenDone, ownerDialog,
                                 interactive, std::move(pendingRun));
}

}  // namespace harrowg9
