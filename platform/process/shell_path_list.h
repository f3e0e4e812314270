#pragma once
// Lists of paths as the shell's file operations take them: each path ends in a NUL and the list
// ends in one more.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The paths of a double-NUL list, up to the empty entry that ends it. A list without its final
// NUL ends at the end of the text.
std::vector<std::string> SplitPathList(std::string_view list);

// A double-NUL list of the paths; empty paths are left out, since they would end the list.
std::string JoinPathList(const std::vector<std::string>& paths);

}  // namespace platform
