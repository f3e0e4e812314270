#pragma once
// WordPerfect graphics pictures printed over the page, one document a copy.
#include <string_view>

namespace lanvik32 {

// 0 printed (and for a file that is no WPG picture: nothing is printed); 1 for no printer, a
// failed document or page, or Cancel.
int PrintWPGFile(std::string_view path);

}  // namespace lanvik32
