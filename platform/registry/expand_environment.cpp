/*
 * Replaces %NAME% references in a text by environment values, scanning left to right and building
 * the result in a string before copying it out. Substituted values are not scanned again.
 */
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/name_case.h"
#include "platform/registry/registry.h"

extern char** environ;

namespace platform {

namespace {

// Windows variable names are not case-sensitive: an exact match first, then any case.
std::optional<std::string> LookUpVariable(const std::string& name) {
  if (const char* value = std::getenv(name.c_str())) return std::string(value);
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos &&
        registry_detail::NamesEqual(text.substr(0, equals), name))
      return std::string(text.substr(equals + 1));
  }
  return std::nullopt;
}

}  // namespace

DWORD ExpandEnvironmentStrings(const char* source, char* destination, DWORD size) {
  if (!source) return 0;
  const std::string_view text(source);
  std::string expanded;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('%', pos);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    expanded.append(text.substr(pos, open - pos));
    const std::string name(text.substr(open + 1, close - open - 1));
    // "%%" has an empty name and, like an unknown variable, stays in the text with both percent
    // signs.
    const std::optional<std::string> value = name.empty() ? std::nullopt : LookUpVariable(name);
    if (value) {
      expanded += *value;
    } else {
      expanded.append(text.substr(open, close - open + 1));
    }
    pos = close + 1;
  }
  expanded.append(text.substr(pos));
  const DWORD needed = static_cast<DWORD>(expanded.size() + 1);
  // Copied whole or not at all. The returned count includes the terminator: with X=ab, "%X%c"
  // becomes "abc" and returns 4, so a caller passing size 3 gets nothing written and can retry
  // with 4.
  if (destination && size >= needed) std::memcpy(destination, expanded.c_str(), needed);
  return needed;
}

}  // namespace platform
