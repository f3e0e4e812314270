#pragma once
// The resource limits a login of a user gets on this machine, for a process a service starts on
// that user's behalf: it runs under the limits the administrator set for the user, not under the
// service's. There is no login session to ask, so the rules are read where a login reads them:
// /etc/security/limits.conf, then the files of /etc/security/limits.d ending in ".conf" in name
// order. Each line is "<domain> <type> <item> <value>":
//   domain  a user name, "@group", or "*" (uid and gid ranges and "%group" are passed over);
//   type    soft, hard, or "-" for both;
//   item    core, data, fsize, memlock, rss, stack, as (KiB), cpu (minutes), nofile, nproc,
//           locks, sigpending, msgqueue (bytes), nice (-20..19), rtprio; other items (maxlogins,
//           priority, ...) are no resource limit of a process and are passed over;
//   value   a number, or unlimited, infinity or -1 (not for nice).
// The user's own lines come before their groups', which come before "*"; among lines of the same
// rank the later one wins. A soft limit above its hard one is lowered to it.
#include <string_view>
#include <vector>

#include <sys/resource.h>

#include "platform/process/user_info.h"

namespace platform {

struct ResourceLimit {
  int resource = 0;  // RLIMIT_*
  rlim_t soft = 0;
  rlim_t hard = 0;

  bool operator==(const ResourceLimit&) const = default;
};

// The limits the rules give the user, in the order of the resources' numbers; a resource the
// rules do not name, or name for one of soft and hard only, keeps from `current` (the starter's
// limits, by resource) what they leave.
std::vector<ResourceLimit> LimitsOfRules(std::string_view rules, const UserIdentity& user,
                                         const std::vector<ResourceLimit>& current);

// The rules of this machine read for the user, on top of this process's own limits.
std::vector<ResourceLimit> LoginLimitsOf(const UserIdentity& user);

}  // namespace platform
