#pragma once
// Stand-in run threads: the program's restores until restore runs arrive (backups run on the
// engine's run thread; the backup stand-in serves the runner's own tests). A stand-in run
// registers its task with the task tree (through the main window, which hands the run messages
// on to the tree), says in the program log that runs are not available yet, and ends as a run
// ends: the registration released (UM_TASK_FINISHED), the progress thread told (UM_BACKUP_DONE).
// A file "hold-runs" in a test state root holds them open (run_hold.h).
#include "harrowg9/runner/run_thread_factory.h"

namespace harrowg9 {

RunThreadFactory MakeRunThreadStandIns();

}  // namespace harrowg9
