#pragma once
// Names compared as the program's users expect: without regard to ASCII letter case; and the
// part two paths share, compared exactly.
#include <cstddef>
#include <string_view>

namespace harrowg9 {

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// <0, 0 or >0: the two texts in order without regard to ASCII letter case.
int CompareIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoringCase(std::string_view text, std::string_view tail);

// How many leading characters the two texts share, compared with case.
std::size_t CommonPrefixLength(std::string_view a, std::string_view b);

}  // namespace harrowg9
