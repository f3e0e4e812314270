/*
 * Cuts a path after its last backslash or colon, so "C:\a\b.pcx" gives "C:\a\" and "b.pcx", and
 * "C:b.pcx" gives "C:" and "b.pcx".
 */
#include "lanvik32/image/path_split.h"

namespace lanvik32 {

void SplitPathAtLastSeparator(std::string* directory, std::string* name, std::string_view path) {
  const std::size_t separator = path.find_last_of("\\:");
  const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
  if (directory != nullptr) directory->assign(path.substr(0, nameStart));
  if (name != nullptr) name->assign(path.substr(nameStart));
}

}  // namespace lanvik32
