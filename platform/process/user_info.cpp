#include "platform/process/user_info.h"

#include <array>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::array kAdministratorGroups{"sudo", "wheel", "admin"};

// The user's groups from the group database, so that a group joined since login counts.
std::vector<gid_t> GroupsOf(const passwd& user) {
  int count = 32;
  std::vector<gid_t> groups(count);
  while (getgrouplist(user.pw_name, user.pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count) + 32);
    count = static_cast<int>(groups.size());
  }
  groups.resize(static_cast<std::size_t>(count));
  return groups;
}

}  // namespace

BOOL GetUserName(std::string& name) {
  const uid_t uid = geteuid();
  const passwd* user = getpwuid(uid);
  name = user ? user->pw_name : std::to_string(uid);
  return TRUE;
}

BOOL IsUserAnAdmin() {
  if (geteuid() == 0) return TRUE;
  const passwd* user = getpwuid(geteuid());
  if (!user) return FALSE;
  const std::vector<gid_t> groups = GroupsOf(*user);
  for (const char* name : kAdministratorGroups) {
    const group* administrators = getgrnam(name);
    if (!administrators) continue;
    for (gid_t gid : groups) {
      if (gid == administrators->gr_gid) return TRUE;
    }
  }
  return FALSE;
}

}  // namespace platform
