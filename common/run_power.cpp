/*
 * Shares one keep-awake request among overlapping callers by counting them under a mutex, and
 * passes shut-down requests on to the system.
 */
#include "common/run_power.h"

#include <mutex>

#include "common/process_privileges.h"
#include "platform/process/power.h"

namespace {

std::mutex awakeMutex;
int awakeHolders = 0;

}  // namespace

void KeepSystemAwake(bool on) {
  std::lock_guard lock(awakeMutex);
  if (on) {
    if (awakeHolders++ == 0) {
      platform::SetThreadExecutionState(platform::ES_CONTINUOUS | platform::ES_SYSTEM_REQUIRED |
                                        platform::ES_DISPLAY_REQUIRED);
    }
    return;
  }
  if (awakeHolders == 0) return;
  // Two overlapping runs bring the count to 2: the first release leaves 1 and calls nothing, the
  // second reaches 0 and passes ES_CONTINUOUS alone.
  if (--awakeHolders == 0) platform::SetThreadExecutionState(platform::ES_CONTINUOUS);
}

int ShutDownComputer() {
  if (IsWindowsNT()) return ShutDownWithPrivilege();
  return platform::ExitWindowsEx(platform::EWX_SHUTDOWN, 0) ? 1 : 0;
}

int ShutDownWithPrivilege() {
  // The system checks the right itself and refuses the request without it.
  return platform::ExitWindowsEx(platform::EWX_SHUTDOWN, 0) ? 1 : 0;
}
