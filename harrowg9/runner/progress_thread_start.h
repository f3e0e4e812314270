#pragma once
// How a starter hands a run to a new progress thread: the thread is made, the request posted to
// it owned, and the thread started above normal priority, as its run thread is (where the system
// lets a thread rise above the process; elsewhere both run at the process's level). The start
// message is never lost (the thread's queue exists from its object on). When the thread cannot
// start, the request is freed, its pending-run token given back and a line written to the
// program log; the answer is then 0.
#include <memory>

#include "harrowg9/runner/run_requests.h"

namespace harrowg9 {

// `catalogItem`: the task's last catalog item (null when it has none, and for a scan-only run).
int StartBackupProgressThread(CCatalogItem* catalogItem, std::unique_ptr<BackupRunRequest> request);
// `catalogItem`: the task's catalog item, or null.
int StartRestoreProgressThread(CCatalogItem* catalogItem, std::unique_ptr<RestoreRequest> request);

}  // namespace harrowg9
