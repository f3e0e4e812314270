#pragma once
// Name patterns of file searches with the Windows rules: '*' and '?' wildcards, "*.*" for every
// name (with or without a dot), "*." for names without one, '?' before a dot or at the end also
// matching nothing, and letters compared without regard to case.
#include <string_view>

namespace platform {

bool MatchesFindPattern(std::string_view name, std::string_view pattern);

}  // namespace platform
