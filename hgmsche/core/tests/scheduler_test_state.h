#pragma once
// The scheduler's process state as the frame tests start from it: UTC, a fresh state for the
// running user, the log opened, and the program's profile named.
#include <cstdlib>
#include <ctime>
#include <string>

#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/scheduler_state.h"
#include "platform/process/user_info.h"
#include "platform/registry/app_profile.h"

namespace hgmsche {

// The running user's name.
inline std::string ResetSchedulerTestState() {
  setenv("TZ", "UTC", 1);
  tzset();
  TheSchedulerState() = SchedulerState{};
  std::string me;
  platform::GetUserName(me);
  TheSchedulerState().userName = me;
  InitSchedulerLog();
  platform::SetRegistryKey("Brindlecot");
  platform::SetProfileName("Harrowgleam\\9.00");
  return me;
}

}  // namespace hgmsche
