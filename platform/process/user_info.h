#pragma once
// Who runs the program: the user name, whether the user administers the machine, who owns a
// file, and the identity a process started for another user takes on.
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/base/win_types.h"

namespace platform {

// The login name of the effective user (its number when the user database has no entry).
BOOL GetUserName(std::string& name);

// Who owns a file: the user name (its number when the user database has no entry), and whether
// that is the superuser.
struct FileOwner {
  std::string name;
  bool superuser = false;
};
// The owner of the file or folder at the path (Windows form), links followed. FALSE with the
// last error set (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ...) when it cannot be looked at.
BOOL GetFileOwner(std::string_view path, FileOwner& owner);

// Who a process runs as: what a process started on another user's behalf takes on.
struct UserIdentity {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;  // from the group database, the primary group included
  std::string home;
};
// The identity of the named user. FALSE with ERROR_NOT_FOUND when the user database has no
// such user.
BOOL LookUpUserIdentity(std::string_view userName, UserIdentity& identity);
// The same for a user id (a peer the kernel named).
BOOL LookUpUserIdentity(uid_t uid, UserIdentity& identity);

// TRUE for root and for members of the groups that may administer a Debian-like system
// (sudo, wheel or admin), as members of the Administrators group may on Windows.
BOOL IsUserAnAdmin();

}  // namespace platform
