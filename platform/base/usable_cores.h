#pragma once
// The cores this process may run on, which size its thread pools: under `taskset` or a cgroup's
// cpuset they are fewer than the machine has, and a thread a core more only waits for one.

namespace platform {

// The cores in the calling thread's CPU affinity (which its threads inherit); the machine's
// count where that cannot be read. At least 1.
unsigned UsableCores();

}  // namespace platform
