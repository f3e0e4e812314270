#pragma once
// Registry and profile names compare without regard to case, as the calling code expects, while
// the stored names keep the case they were written with.
#include <string>
#include <string_view>

namespace platform::registry_detail {

// The name in one case (upper case, UTF-8 aware; bytes that are not UTF-8 stay as they are).
std::string FoldNameCase(std::string_view name);

bool NamesEqual(std::string_view a, std::string_view b);

// Orders names the way enumeration returns them (case-insensitive, then by bytes).
bool NameLess(std::string_view a, std::string_view b);

}  // namespace platform::registry_detail
