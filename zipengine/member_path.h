#pragma once
// Turns a member's name (in the system's form, path_map.h) into a path relative to the
// destination folder. Names that would leave the folder (absolute paths, drive letters, ".."
// components) are refused.
#include <string>
#include <string_view>

namespace zipengine {

// True with `relative` ('/' separated, no empty or "." components) for a safe name.
bool MemberRelativePath(std::string_view storedName, std::string& relative);

// The stored name with '\' separators, as entries and callers name members.
std::string BackslashName(std::string_view storedName);

// Case-insensitive comparison of member names, '/' and '\' taken as equal.
bool SameMemberName(std::string_view a, std::string_view b);

}  // namespace zipengine
