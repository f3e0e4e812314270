/*
 * Splits, searches and edits lists in which a '|' ends each item.
 */
#include "harrowg9/backupsets/archive_list_items.h"

#include "common/text_compare.h"

namespace harrowg9 {

// Text behind the last bar is no item: "a|b|" gives a and b, "a|b" only a. Empty items are kept,
// so that positions in parallel lists still match.
std::vector<std::string> SplitListItems(const std::string& list) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (std::size_t bar = list.find('|'); bar != std::string::npos; bar = list.find('|', start)) {
    items.push_back(list.substr(start, bar - start));
    start = bar + 1;
  }
  return items;
}

std::optional<std::string> FindBackupPathOfCatalog(const std::string& catalogNames, const std::string& backupPaths,
                                                   const std::string& catalogName) {
  const std::vector<std::string> names = SplitListItems(catalogNames);
  const std::vector<std::string> paths = SplitListItems(backupPaths);
  // The lists pair up by position; names beyond the shorter list are not looked at.
  for (std::size_t i = 0; i < names.size() && i < paths.size(); ++i)
    if (EqualsIgnoringCase(names[i], catalogName)) return paths[i];
  return std::nullopt;
}

std::string ReplaceListItems(const std::string& list, const std::string& oldPath, const std::string& newPath) {
  std::string result;
  std::size_t start = 0;
  for (std::size_t bar = list.find('|'); bar != std::string::npos; bar = list.find('|', start)) {
    const std::string item = list.substr(start, bar - start);
    result += EqualsIgnoringCase(item, oldPath) ? newPath : item;
    result += '|';
    start = bar + 1;
  }
  // The tail without a bar is copied as it is, even if it equals oldPath, in line with
  // SplitListItems.
  return result + list.substr(start);
}

}  // namespace harrowg9
