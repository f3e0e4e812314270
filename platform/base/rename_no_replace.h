#pragma once
// A rename that never replaces: the atomic writer's no-replace commit and MoveFileEx without
// MOVEFILE_REPLACE_EXISTING both need it. POSIX paths.
#include <string>

namespace platform {

// False with errno set (EEXIST when the name was taken meanwhile).
bool RenameNoReplace(const std::string& from, const std::string& to);

}  // namespace platform
