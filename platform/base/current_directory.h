#pragma once
// The process's current folder and full paths, in Windows form.
#include <string>
#include <string_view>

namespace platform {

// Empty with the last error set when the folder cannot be told.
std::string GetCurrentDirectory();

// The absolute form of a path: relative paths join the current folder, a path rooted without
// a drive ("\x") takes the current folder's drive, and "." and ".." components are resolved
// in the text (the file system is not asked). Empty with 123 for an empty path.
std::string GetFullPathName(std::string_view path);

}  // namespace platform
