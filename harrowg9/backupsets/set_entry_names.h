#pragma once
// Names from a backup set's catalog before a path is built from them: a catalog is a file on a
// medium and may be damaged or made by someone else, so a name must stay below the folder it is
// joined to.
#include <string_view>

namespace harrowg9 {

// False for an empty name, a rooted or drive-lettered one, and one with a ".." part.
bool IsNameBelowFolder(std::string_view name);

}  // namespace harrowg9
