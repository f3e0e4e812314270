#pragma once
// Who runs the program: the user name, and whether the user administers the machine.
#include <string>

#include "platform/base/win_types.h"

namespace platform {

// The login name of the effective user (its number when the user database has no entry).
BOOL GetUserName(std::string& name);

// TRUE for root and for members of the groups that may administer a Debian-like system
// (sudo, wheel or admin), as members of the Administrators group may on Windows.
BOOL IsUserAnAdmin();

}  // namespace platform
