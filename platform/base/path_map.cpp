#include "platform/base/path_map.h"

#include "platform/base/last_error.h"

#include <cctype>

namespace platform {

namespace {

std::string Slashed(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

}  // namespace

std::string ToPosixPath(std::string_view path) {
  if (path.starts_with("\\\\?\\")) path.remove_prefix(4);
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    if (std::toupper(static_cast<unsigned char>(path[0])) != 'C') {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return {};
    }
    std::string rest = Slashed(path.substr(2));
    if (rest.empty() || rest[0] != '/') rest.insert(rest.begin(), '/');
    return rest;
  }
  return Slashed(path);
}

std::string ToWindowsPath(std::string_view posixPath) {
  std::string out(posixPath);
  for (char& c : out)
    if (c == '/') c = '\\';
  if (!out.empty() && out[0] == '\\') out.insert(0, "C:");
  return out;
}

}  // namespace platform
