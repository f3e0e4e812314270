#pragma once
// Windows-form paths (as stored files and the system's code hold them) mapped to POSIX paths at
// the file-system boundary, through the drive table, and back. No length limit applies.
#include <string>
#include <string_view>

namespace platform {

// "C:\Users\ann\x.txt" -> "/Users/ann/x.txt"; other letters and "\\server\share" roots through
// the drive table. '/' and '\' both separate; "\\?\" and "\\?\UNC\" prefixes are accepted; "."
// and ".." are resolved and never climb above the drive's root; a trailing separator is kept.
// Relative paths stay relative, with '/' separators.
// Returns an empty string and sets the last error when there is no such drive
// (ERROR_PATH_NOT_FOUND), share (ERROR_BAD_NETPATH) or disc in the drive (ERROR_NOT_READY).
std::string ToPosixPath(std::string_view windowsPath);

// "/home/ann/x.txt" -> "C:\home\ann\x.txt"; a path inside a mounted medium, a virtual drive or a
// share gets that drive's letter or share root (the longest matching root wins).
std::string ToWindowsPath(std::string_view posixPath);

}  // namespace platform
