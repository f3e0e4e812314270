#pragma once
// The one way a task script becomes a backup run: the script is found (a relative name in the
// Script Folder Path), its task in the task tree, and for a run that builds on the previous
// backup its last catalog must be usable; then a progress thread starts the run with a
// BackupRunRequest. Nothing waits for the run. A failure is reported in a message box, or in the
// program log when the process is unattended or the start came from a command text (interactive
// mark off), so the scheduler's starts never wait for an answer.
#include <string>

#include "common/pending_runs.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class CharrowgleamTreeView;

// 1 when a run was started, 0 when not. `ownerDialog` makes a scan-only run for that dialog,
// which needs no tree item. The pending-run token goes with the run, or back at once.
int RunTaskScript(CharrowgleamTreeView& tree, platform::HWND mainWindow, const std::string& scriptPath,
                  int shutdownWhenDone, platform::HWND ownerDialog, int interactive, PendingRunToken pendingRun);

}  // namespace harrowg9
