#pragma once
// Names compared as the program's users expect: without regard to ASCII letter case.
#include <string_view>

namespace harrowg9 {

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace harrowg9
