#include "common/run_power.h"

#include "common/process_privileges.h"
#include "platform/process/power.h"

void KeepSystemAwake(bool on) {
  platform::SetThreadExecutionState(on ? platform::ES_CONTINUOUS | platform::ES_SYSTEM_REQUIRED |
                                             platform::ES_DISPLAY_REQUIRED
                                       : platform::ES_CONTINUOUS);
}

int ShutDownComputer() {
  if (IsWindowsNT()) return ShutDownWithPrivilege();
  return platform::ExitWindowsEx(platform::EWX_SHUTDOWN, 0) ? 1 : 0;
}

int ShutDownWithPrivilege() {
  // The system checks the right itself and refuses the request without it.
  return platform::ExitWindowsEx(platform::EWX_SHUTDOWN, 0) ? 1 : 0;
}
