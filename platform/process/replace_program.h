#pragma once
// A process that turns into another program: the same process (its id, parent, open files and
// environment stay), now running that program with the given arguments.
#include <string>

namespace platform {

// Runs the program at `posixPath` in place of this one with `argv` (null-terminated, argv[0]
// kept as given). Returns only when that cannot be done, with the system's reason.
std::string ReplaceProgram(const std::string& posixPath, char* const* argv);

}  // namespace platform
