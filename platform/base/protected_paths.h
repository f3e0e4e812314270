#pragma once
// The guard destructive operations (delete, move away, erase, format) ask first: they must not
// touch the root of a fixed drive, nor the program's own folders or any folder holding them.
#include <string_view>

namespace platform {

// True, with ERROR_ACCESS_DENIED as last error, when the Windows-form path must be refused.
bool IsProtectedPath(std::string_view windowsPath);

}  // namespace platform
