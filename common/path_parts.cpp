/*
 * Cuts a path into root, folder, name and extension by its separators and dots, without looking at
 * the disk. RootLength settles the root first; the rest is split at its last "\" and then at the
 * last dot behind that. For example "\\srv\share\a\b.tar.gz" gives "\\srv\share", "a", "b.tar" and
 * "gz".
 */
#include "common/path_parts.h"

namespace {

// The length of the root; the whole path when a UNC path has no "\" after its share name.
std::size_t RootLength(std::string_view path) {
  if (!path.starts_with("\\\\")) return path.size() < 2 ? path.size() : 2;
  const std::size_t afterServer = path.find('\\', 2);
  if (afterServer == std::string_view::npos) return path.size();
  const std::size_t afterShare = path.find('\\', afterServer + 1);
  return afterShare == std::string_view::npos ? path.size() : afterShare;
}

}  // namespace

PathParts SplitPathParts(bool folderOnly, std::string_view path) {
  PathParts parts;
  const std::size_t rootLength = RootLength(path);
  parts.root = path.substr(0, rootLength);
  std::string_view rest = path.substr(rootLength);
  if (rest.starts_with('\\')) rest.remove_prefix(1);
  if (folderOnly) {
    // Name and extension stay empty, and a trailing "\" remains in the folder.
    parts.folder = rest;
    return parts;
  }
  const std::size_t lastSeparator = rest.rfind('\\');
  std::string_view fileName = rest;
  if (lastSeparator != std::string_view::npos) {
    parts.folder = rest.substr(0, lastSeparator);
    fileName = rest.substr(lastSeparator + 1);
  }
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) {
    parts.name = fileName;
  } else {
    // A leading dot counts too: ".profile" has an empty name and the extension "profile".
    parts.name = fileName.substr(0, dot);
    parts.extension = fileName.substr(dot + 1);
  }
  return parts;
}
