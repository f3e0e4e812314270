#pragma once
// Windows-form paths (as stored files and the system's code hold them) mapped to POSIX paths at
// the file-system boundary, through the drive table, and back.
#include <string>
#include <string_view>

namespace platform {

// "C:\Users\ann\x.txt" -> "/Users/ann/x.txt"; other letters and UNC roots through the drive
// table; "\\?\" prefixes accepted; relative paths keep relative with '/' separators.
// Returns an empty string and sets the last error when the drive or share is unknown.
std::string ToPosixPath(std::string_view windowsPath);

// "/home/ann/x.txt" -> "C:\home\ann\x.txt"; paths inside a mounted medium or a virtual drive
// get that drive's letter.
std::string ToWindowsPath(std::string_view posixPath);

}  // namespace platform
