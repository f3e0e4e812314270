#pragma once
// Splitting a Windows-form path into its folder and its name.
#include <string>
#include <string_view>

namespace lanvik32 {

// The folder up to and including the last '\' or ':', and the name after it; without either,
// no folder and the whole path as the name. A null output is skipped. Texts are UTF-8, whose
// multibyte characters never hold those two bytes.
void SplitPathAtLastSeparator(std::string* directory, std::string* name, std::string_view path);

}  // namespace lanvik32
