/*
 * Splits a name at both kinds of slash and refuses it when a whole part is "..": "a\..\b" fails,
 * "a..b" passes.
 */
#include "harrowg9/backupsets/set_entry_names.h"

namespace harrowg9 {

bool IsNameBelowFolder(std::string_view name) {
  if (name.empty() || name.front() == '\\' || name.front() == '/' || name.find(':') != std::string_view::npos)
    return false;
  std::size_t start = 0;
  // After a trailing slash start equals the size, which substr still accepts.
  while (start <= name.size()) {
    const std::size_t end = name.find_first_of("\\/", start);
    const std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == "..") return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace harrowg9
