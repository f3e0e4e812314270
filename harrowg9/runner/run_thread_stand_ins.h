#pragma once
// The run threads until backup and restore runs arrive. A stand-in run registers its task with
// the task tree (through the main window, which hands the run messages on to the tree), says in
// the program log that runs are not available yet, and ends as a run ends: the registration
// released (UM_TASK_FINISHED), the progress thread told (UM_BACKUP_DONE).
//
// Under a test state root, a file named "hold-runs" in the root holds every stand-in run open
// until it is removed, so a test can act while runs are going.
#include "harrowg9/runner/run_thread_factory.h"

namespace harrowg9 {

RunThreadFactory MakeRunThreadStandIns();

}  // namespace harrowg9
