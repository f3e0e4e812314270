#pragma once
// Item texts in the order the tree list sorts and searches them: bytes compared with ASCII letters
// folded to one case, so that the order does not depend on the locale.
#include <string_view>

namespace harrowg9 {

// Negative, 0 or positive as a sorts before, equal to or after b.
int CompareIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace harrowg9
