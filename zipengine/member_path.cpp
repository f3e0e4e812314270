/*
 * Works on member names as bytes: one function turns a name into a checked relative path, one
 * gives it backslashes, one compares two names without regard to case or separator.
 */
#include "zipengine/member_path.h"

#include <cctype>
#include <string_view>

#include "platform/base/path_map.h"

namespace zipengine {

bool MemberRelativePath(std::string_view storedName, std::string& relative) {
  relative.clear();
  std::string name(storedName);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  if (name.empty() || name[0] == '/') return false;
  // A drive letter: the name holds its ':' as the stand-in (path_map.h).
  const std::string head = platform::ToPosixName(std::string_view(name).substr(0, 4));
  if (head.size() >= 2 && head[1] == ':' && std::isalpha(static_cast<unsigned char>(head[0]))) return false;
  std::size_t start = 0;
  // The last part ends at the name's end, so `start` becomes size + 1 and the loop stops; "a//./b"
  // gives "a/b".
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    // Refused even where the path would stay inside, as in "a/../b"; `relative` may then hold the
    // parts before it.
    if (part == "..") return false;
    if (!part.empty() && part != ".") {
      if (!relative.empty()) relative.push_back('/');
      relative += part;
    }
    start = end + 1;
  }
  // A name of nothing but "." and separators, such as "./", leaves no path.
  return !relative.empty();
}

std::string BackslashName(std::string_view storedName) {
  std::string name(storedName);
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

bool SameMemberName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] == '\\' ? '/' : a[i];
    char y = b[i] == '\\' ? '/' : b[i];
    if (std::tolower(static_cast<unsigned char>(x)) != std::tolower(static_cast<unsigned char>(y))) {
      return false;
    }
  }
  return true;
}

}  // namespace zipengine
