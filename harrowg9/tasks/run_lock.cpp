/*
 * Turns a task key into the name of a mutex and takes, probes or releases the mutex by that name
 * alone, so callers carry no handle from LockTask to UnlockTask. A mutex belongs to a thread: the
 * thread that locked must also unlock, once for each successful take. Both calls need the same key
 * and the same global flag, since both go into the name.
 */
#include "harrowg9/tasks/run_lock.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "harrowg9/core/program_log.h"
#include "platform/base/last_error.h"
#include "platform/kernel/named_mutex.h"

namespace harrowg9 {
namespace {

// Zero means no override. It is atomic because one thread may set it while another is in LockTask.
std::atomic<unsigned> runLockWaitForTests{0};

}  // namespace

void SetRunLockWaitForTests(unsigned milliseconds) { runLockWaitForTests = milliseconds; }

std::string RunLockName(std::string_view taskKey, bool global) {
  std::string name = global ? "Global\\" : "Local\\";
  // A "\" left in the key would read as a further namespace separator after the prefix, and the
  // cast keeps tolower defined for bytes above 127. "C:\Jobs\A" with global false gives
  // "Local\c:_jobs_a".
  for (const char c : taskKey) name += c == '\\' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

int LockTask(std::string_view taskKey, int global, int waitForever) {
  const std::string name = RunLockName(taskKey, global != 0);
  platform::HANDLE mutex = platform::CreateMutex(platform::FALSE, name);
  if (mutex == nullptr) {
    WriteProgramLog("Run lock " + name + " could not be made (error " + std::to_string(platform::GetLastError()) +
                    ")");
    return 0;
  }
  // Read once, so that the test for zero and the wait use the same value.
  const unsigned shortened = runLockWaitForTests;
  const platform::DWORD bounded = shortened != 0 ? shortened : kRunLockWaitMilliseconds;
  const platform::DWORD waited = platform::WaitForSingleObject(mutex, waitForever ? platform::INFINITE : bounded);
  // Fetched before CloseHandle, which may replace the last error.
  const platform::DWORD error = platform::GetLastError();
  // The owner's take keeps the mutex alive; the handle is not needed to release it.
  platform::CloseHandle(mutex);
  if (waited == platform::WAIT_OBJECT_0 || waited == platform::WAIT_ABANDONED) return 1;
  // A timeout is the ordinary answer for a busy task and is not logged.
  if (waited != platform::WAIT_TIMEOUT)
    WriteProgramLog("Run lock " + name + " could not be waited for (error " + std::to_string(error) + ")");
  return 0;
}

bool IsTaskLocked(std::string_view taskKey, int global) {
  // Opens without creating: when no mutex of that name exists, nobody holds the lock.
  platform::HANDLE mutex = platform::OpenMutex(RunLockName(taskKey, global != 0));
  if (mutex == nullptr) return false;
  const platform::DWORD waited = platform::WaitForSingleObject(mutex, 0);
  // A wait that succeeds has taken the mutex, so the probe gives it back at once. On a thread that
  // already holds the lock this only undoes the extra take, and the answer is false.
  if (waited == platform::WAIT_OBJECT_0 || waited == platform::WAIT_ABANDONED) platform::ReleaseMutex(mutex);
  platform::CloseHandle(mutex);
  return waited == platform::WAIT_TIMEOUT;
}

void UnlockTask(std::string_view taskKey, int global) {
  platform::HANDLE mutex = platform::OpenMutex(RunLockName(taskKey, global != 0));
  if (mutex == nullptr) return;
  platform::ReleaseMutex(mutex);
  platform::CloseHandle(mutex);
}

}  // namespace harrowg9
