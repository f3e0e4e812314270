#include "platform/base/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace platform {

unsigned UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  // A machine of more cores than the set holds refuses it (EINVAL).
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace platform
