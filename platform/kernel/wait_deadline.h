#pragma once
// Absolute deadlines on the monotonic clock, for waits that must not jump with the wall clock.
// Internal to platform/kernel.
#include <time.h>

#include "platform/base/win_types.h"

namespace platform {

inline timespec DeadlineAfter(DWORD milliseconds) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  now.tv_sec += milliseconds / 1000;
  now.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  if (now.tv_nsec >= 1000000000L) {
    now.tv_sec += 1;
    now.tv_nsec -= 1000000000L;
  }
  return now;
}

}  // namespace platform
