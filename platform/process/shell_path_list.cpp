/*
 * Converts between a vector of paths and one string that holds them with NUL bytes after them.
 */
#include "platform/process/shell_path_list.h"

namespace platform {

std::vector<std::string> SplitPathList(std::string_view list) {
  std::vector<std::string> paths;
  while (!list.empty()) {
    const std::size_t end = list.find('\0');
    if (end == 0) break;
    paths.emplace_back(list.substr(0, end));
    // Must stop here: npos + 1 wraps to 0, so nothing would be removed and the loop would not end.
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return paths;
}

std::string JoinPathList(const std::vector<std::string>& paths) {
  std::string list;
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    list += path;
    list += '\0';
  }
  list += '\0';
  return list;
}

}  // namespace platform
