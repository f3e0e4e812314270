#pragma once
// The item texts of the command records: names or paths each in double quotes, or one bare text.
#include <string>
#include <vector>

namespace zipengine {

std::vector<std::string> SplitItemList(const std::string& items);

}  // namespace zipengine
