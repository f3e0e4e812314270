/*
 * Turns an untrusted stored name into a relative path and joins it to a target folder. Normalising
 * unifies separators, optionally drops folders, strips roots until none is left, then rebuilds the
 * path part by part. The join checks nothing itself, so it relies on being given a normalised
 * path.
 */
#include "archivers/shared/member_name.h"

#include <algorithm>
#include <cctype>

#include "common/path_helpers.h"

namespace harrowg9 {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool StartsWithDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

}  // namespace

std::optional<std::string> NormalizeMemberName(std::string_view storedName, bool keepFolders) {
  std::string separated(storedName);
  std::replace(separated.begin(), separated.end(), '/', '\\');
  std::string_view name = separated;
  if (!keepFolders) name = FindFileNamePart(name);
  // "\\?\C:\x", "C:\x", "\x": whatever roots the name, it lands below the target.
  for (bool stripped = true; stripped;) {
    // Stripping one root can expose another, so passes repeat until one removes nothing.
    // "\\?\C:\x" becomes "\C:\x", then "\x", then "x".
    stripped = false;
    while (!name.empty() && IsSeparator(name.front())) {
      name.remove_prefix(1);
      stripped = true;
    }
    if (name.starts_with("?") && name.size() > 1 && IsSeparator(name[1])) {
      name.remove_prefix(1);
      stripped = true;
    }
    if (StartsWithDrive(name)) {
      name.remove_prefix(2);
      stripped = true;
    }
  }
  std::string path;
  while (!name.empty()) {
    std::size_t end = 0;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view part = name.substr(0, end);
    name.remove_prefix(end == name.size() ? end : end + 1);
    if (part.empty() || part == ".") continue;
    // Refused rather than resolved, so even "a/..", which would stay inside the target, gives
    // nothing.
    if (part == "..") return std::nullopt;
    if (!path.empty()) path += '\\';
    path.append(part);
  }
  if (path.empty()) return std::nullopt;
  return path;
}

std::string MemberOutputPath(std::string_view targetFolder, std::string_view memberPath) {
  std::string path(targetFolder);
  // An empty target gets no separator, which would turn the relative member path into a rooted
  // one.
  if (!path.empty() && !IsSeparator(path.back())) path += '\\';
  path.append(memberPath);
  return path;
}

}  // namespace harrowg9
