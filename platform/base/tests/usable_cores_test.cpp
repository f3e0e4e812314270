#include "platform/base/usable_cores.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>
#include <vector>

namespace {

// A thread pinned to some of the cores counts those, not the machine's; its own threads inherit
// the pin and so count the same.
TEST(UsableCores, CountTheCoresTheThreadMayRunOn) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  std::vector<int> cores;
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (CPU_ISSET(core, &allowed)) cores.push_back(core);
  }
  ASSERT_FALSE(cores.empty());
  EXPECT_EQ(platform::UsableCores(), cores.size());
  for (std::size_t pinned : {std::size_t{1}, std::size_t{2}, cores.size()}) {
    if (pinned > cores.size()) continue;
    unsigned counted = 0;
    unsigned countedByChild = 0;
    std::thread([&] {
      cpu_set_t some;
      CPU_ZERO(&some);
      for (std::size_t i = 0; i < pinned; ++i) CPU_SET(cores[i], &some);
      if (::sched_setaffinity(0, sizeof some, &some) != 0) return;
      counted = platform::UsableCores();
      std::thread([&] { countedByChild = platform::UsableCores(); }).join();
    }).join();
    EXPECT_EQ(counted, pinned);
    EXPECT_EQ(countedByChild, pinned);
  }
}

}  // namespace
