#pragma once
// Thread priorities on the designed scale, carried out as the thread's nice value: a priority of
// p runs the thread at the main thread's nice value minus p, so above normal is one step kinder
// to the thread than the process's own level. Raising a thread above the process takes the right
// to lower nice values (root, CAP_SYS_NICE or RLIMIT_NICE); without it the system refuses and
// the thread keeps the level it has.
#include "platform/base/win_types.h"

namespace platform {

enum : int {
  THREAD_PRIORITY_LOWEST = -2,
  THREAD_PRIORITY_BELOW_NORMAL = -1,
  THREAD_PRIORITY_NORMAL = 0,
  THREAD_PRIORITY_ABOVE_NORMAL = 1,
  THREAD_PRIORITY_HIGHEST = 2,
};

// FALSE with ERROR_ACCESS_DENIED when the system refused, ERROR_INVALID_PARAMETER for a priority
// outside LOWEST..HIGHEST.
BOOL SetCurrentThreadPriority(int priority);
// The calling thread's priority as the difference of its nice value to the main thread's.
int GetCurrentThreadPriority();

}  // namespace platform
