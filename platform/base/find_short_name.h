#pragma once
// 8.3 alternate names as searches report them: none for a name that is already 8.3, else
// NAME~N.EXT with N counted up within the folder, so two long names never share one.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// At most 8 characters, an optional dot and at most 3 more, none of them outside the set
// that 8.3 names allow; letters of either case.
bool IsShortName(std::string_view name);

// The alternate names of a folder's entries, in the order given ("" for 8.3 names). The order
// decides the numbers, so callers pass the entries sorted to get the same answer every time.
std::vector<std::string> AssignShortNames(const std::vector<std::string>& names);

}  // namespace platform
