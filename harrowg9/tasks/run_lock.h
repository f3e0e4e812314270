#pragma once
// The run lock: a named mutex per task that keeps runs, restores, catalog commands and job-file
// updates of one task apart, across threads and processes. The key is what the caller names the
// task by (the task name, or a job file's path); letter case and "\" versus "_" do not matter.
#include <string>
#include <string_view>

namespace harrowg9 {

// How long LockTask waits unless told to wait without limit.
inline constexpr unsigned kRunLockWaitMilliseconds = 5000;

// Makes LockTask's bounded wait that long instead (0: back to kRunLockWaitMilliseconds), for
// tests that only need a held lock found held, not the whole wait sat out.
void SetRunLockWaitForTests(unsigned milliseconds);

// "Global\" (machine-wide) or "Local\" and the key in lower case with "\" turned into "_".
std::string RunLockName(std::string_view taskKey, bool global);

// 1 when the calling thread now holds the lock (a take on a thread that holds it already counts
// again; a lock whose holder died is taken). 0 when another holder kept it past the wait, or
// when the lock could not be made or waited for (the reason goes to the program log).
int LockTask(std::string_view taskKey, int global, int waitForever);

// Whether another thread or process holds the lock now; never waits.
bool IsTaskLocked(std::string_view taskKey, int global);

// Gives up one take by the calling thread; nothing when it holds none.
void UnlockTask(std::string_view taskKey, int global);

}  // namespace harrowg9
