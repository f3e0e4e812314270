#pragma once
// Stand-in run threads for the runner's and the main window's own tests (the program runs its
// backups and restores on the engine's run threads). A stand-in run
// registers its task with the task tree (through the main window, which hands the run messages
// on to the tree), says in the program log that runs are not available yet, and ends as a run
// ends: the registration released (UM_TASK_FINISHED), the progress thread told (UM_BACKUP_DONE).
// A file "hold-runs" in a test state root holds them open (run_hold.h).
#include "harrowg9/runner/run_thread_factory.h"

namespace harrowg9 {

RunThreadFactory MakeRunThreadStandIns();

}  // namespace harrowg9
