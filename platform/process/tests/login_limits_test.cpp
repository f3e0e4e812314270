// The limits a login of a user gets, from rules in the form of the machine's limits files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process/login_limits.h"

namespace platform {
namespace {

constexpr rlim_t kNone = RLIM_INFINITY;

TEST(LoginLimits, TheRulesOfTheUserTheirGroupsAndEveryone) {
  UserIdentity ann{.name = "ann", .uid = 1000, .gid = 1000, .groups = {1000, 0}, .home = "/home/ann"};  // root's group
  UserIdentity root{.name = "root", .uid = 0, .gid = 0, .groups = {0}, .home = "/root"};
  const std::vector<ResourceLimit> current = {
      {RLIMIT_NOFILE, 1024, 524288}, {RLIMIT_NPROC, 1000, 2000}, {RLIMIT_AS, kNone, kNone}};
  const struct {
    const char* rules;
    std::vector<ResourceLimit> limits;
    const UserIdentity* user = nullptr;  // ann
  } cases[] = {
      {"ann hard nofile 4096", {{RLIMIT_NOFILE, 1024, 4096}}},
      // The user's own line before the group's, the group's before everyone's, whatever the order.
      {"ann soft nproc 40\n@root - nproc 60\n* - nproc 50", {{RLIMIT_NPROC, 40, 60}}},
      {"ann - nofile 10\nann - nofile 20", {{RLIMIT_NOFILE, 20, 20}}},
      {"* soft nofile 9999\nann hard nofile 100", {{RLIMIT_NOFILE, 100, 100}}},  // soft above hard
      {"  ann\t-  as 1024  # one MiB", {{RLIMIT_AS, 1048576, 1048576}}},
      {"ann - as unlimited\nann - cpu 2\nann - nice -5",
       {{RLIMIT_CPU, 120, 120}, {RLIMIT_AS, kNone, kNone}, {RLIMIT_NICE, 25, 25}}},
      {"ann - fsize 18014398509481984", {{RLIMIT_FSIZE, kNone, kNone}}},
      // Not ann's, or no limit of a process, or not understood.
      {"bob - nofile 1\n@nogroup - nofile 2\n%root - nofile 3\n1000: - nofile 4\n@0: - nofile 5\n"
       "ann - maxlogins 2\nann - nofile many\nann both nofile 6\n#ann - nofile 7\nann - nofile\nann - nofile -3",
       {}},
      // The superuser takes only its own lines.
      {"* - nproc 5\n@root - nproc 6\nroot - nofile 7", {{RLIMIT_NOFILE, 7, 7}}, &root},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LimitsOfRules(c.rules, c.user ? *c.user : ann, current), c.limits) << c.rules;
  }
}

}  // namespace
}  // namespace platform
