/*
 * Answers questions about users from the system's user and group databases. Lookups by name or id
 * meet in IdentityOf, which copies the entry into the caller's structure, and the administrator
 * check compares the user's groups with a few well-known group names. Everything about the current
 * user goes by the effective id.
 */
#include "platform/process/user_info.h"

#include <array>
#include <cerrno>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

namespace platform {

namespace {

constexpr std::array kAdministratorGroups{"sudo", "wheel", "admin"};

// The user's groups from the group database, so that a group joined since login counts.
std::vector<gid_t> GroupsOf(const passwd& user) {
  int count = 32;
  std::vector<gid_t> groups(count);
  // When the buffer is too small, getgrouplist returns -1 and sets count to the number needed.
  // With 40 groups the first call fails, the buffer grows to 72, the second call sets count to 40
  // and the list is cut to that.
  while (getgrouplist(user.pw_name, user.pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count) + 32);
    count = static_cast<int>(groups.size());
  }
  groups.resize(static_cast<std::size_t>(count));
  return groups;
}

std::string NameOfUser(uid_t uid) {
  const passwd* user = getpwuid(uid);
  return user ? user->pw_name : std::to_string(uid);
}

BOOL IdentityOf(const passwd* user, UserIdentity& identity) {
  if (!user) {
    SetLastError(ERROR_NOT_FOUND);
    return FALSE;
  }
  identity.name = user->pw_name;
  identity.uid = user->pw_uid;
  identity.gid = user->pw_gid;
  identity.home = user->pw_dir ? user->pw_dir : "";
  identity.groups = GroupsOf(*user);
  return TRUE;
}

}  // namespace

BOOL GetUserName(std::string& name) {
  name = NameOfUser(geteuid());
  return TRUE;
}

BOOL GetFileOwner(std::string_view path, FileOwner& owner) {
  const std::string posixPath = ToPosixPath(path);
  struct stat info{};
  if (posixPath.empty() || stat(posixPath.c_str(), &info) != 0) {
    // An empty path never reaches stat, so errno would hold an unrelated value.
    SetLastErrorFromErrno(posixPath.empty() ? ENOENT : errno);
    return FALSE;
  }
  owner.name = NameOfUser(info.st_uid);
  owner.superuser = info.st_uid == 0;
  return TRUE;
}

BOOL LookUpUserIdentity(std::string_view userName, UserIdentity& identity) {
  const std::string name(userName);
  // An empty name counts as an unknown user without asking the database.
  return IdentityOf(name.empty() ? nullptr : getpwnam(name.c_str()), identity);
}

BOOL LookUpUserIdentity(uid_t uid, UserIdentity& identity) { return IdentityOf(getpwuid(uid), identity); }

BOOL IsUserAnAdmin() {
  if (geteuid() == 0) return TRUE;
  const passwd* user = getpwuid(geteuid());
  if (!user) return FALSE;
  const std::vector<gid_t> groups = GroupsOf(*user);
  for (const char* name : kAdministratorGroups) {
    const group* administrators = getgrnam(name);
    // A system rarely has all of these groups, so a missing one is passed over.
    if (!administrators) continue;
    for (gid_t gid : groups) {
      if (gid == administrators->gr_gid) return TRUE;
    }
  }
  return FALSE;
}

}  // namespace platform
