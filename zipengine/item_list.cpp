/*
 * Splits an item text into its double-quoted parts; a text without quotes is one item, trimmed of
 * its outer spaces.
 */
#include "zipengine/item_list.h"

#include <algorithm>

namespace zipengine {

std::vector<std::string> SplitItemList(const std::string& items) {
  std::vector<std::string> parts;
  if (items.find('"') == std::string::npos) {
    const std::size_t first = items.find_first_not_of(' ');
    const std::size_t last = items.find_last_not_of(' ');
    if (first != std::string::npos) parts.push_back(items.substr(first, last - first + 1));
    return parts;
  }
  // Room for every quoted path at once, not grown (and moved) step by step.
  parts.reserve(static_cast<std::size_t>(std::count(items.begin(), items.end(), '"')) / 2);
  for (std::size_t at = items.find('"'); at != std::string::npos;) {
    const std::size_t close = items.find('"', at + 1);
    // A quote without a partner ends the list, and the text after it is dropped.
    if (close == std::string::npos) break;
    // Empty quotes give no item: "a" "" "b" yields two.
    if (close > at + 1) parts.push_back(items.substr(at + 1, close - at - 1));
    at = items.find('"', close + 1);
  }
  return parts;
}

}  // namespace zipengine
