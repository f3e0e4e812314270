/*
 * Sorts the member names of an export, pairs its two run lists and judges names and paths purely
 * as text, without looking at the disk. The sorting applies the bare-name test itself; the path
 * tests are separate calls that a caller has to make on the paired entries.
 */
#include "harrowg9/taskimport/import_members.h"

#include <cctype>

#include "common/text_compare.h"

namespace harrowg9 {
namespace {

// Takes what follows the last dot: "a.b.zif" gives "zif". A name without a dot, or ending in one,
// gives an empty text.
std::string ExtensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

// The entry before the next "|", taken off the front; nothing when no "|" is left.
std::optional<std::string> TakeEntry(std::string_view& list) {
  const std::size_t bar = list.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  std::string entry(list.substr(0, bar));
  list.remove_prefix(bar + 1);
  return entry;
}

// Keeps empty parts, so the caller can see doubled or trailing separators: "x\y\" gives "x", "y"
// and "". An empty path gives one empty part.
std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

bool IsBareFileName(std::string_view name) {
  // Two dots in a row are refused anywhere, so "a..b" fails as well.
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  return name.find_first_of("\\/:") == std::string_view::npos;
}

ImportMembers SortImportMembers(const std::vector<std::string>& names) {
  ImportMembers members;
  for (const std::string& name : names) {
    if (!IsBareFileName(name)) {
      // The bad name goes into no list, and the flag lets the caller refuse the whole export.
      members.unsafe = true;
      continue;
    }
    const std::string extension = ExtensionOf(name);
    if (EqualsIgnoringCase(extension, "hgs")) {
      members.script = name;
    } else if (EqualsIgnoringCase(extension, "hgj")) {
      members.job = name;
    } else if (EqualsIgnoringCase(extension, "zif")) {
      members.catalogs.push_back(name);
    } else {
      members.backups.push_back(name);
    }
  }
  return members;
}

// The paths set the pace: "a.zif|b.zif|" with "C:\x|" gives one pair and ignores "b.zif". A last
// path without its closing bar is dropped.
std::optional<std::vector<BackupEntry>> PairBackupLists(std::string_view catalogNames, std::string_view backupPaths) {
  std::vector<BackupEntry> entries;
  while (!backupPaths.empty()) {
    std::optional<std::string> path = TakeEntry(backupPaths);
    if (!path) break;
    std::optional<std::string> catalog = TakeEntry(catalogNames);
    if (!catalog) return std::nullopt;
    entries.push_back({std::move(*catalog), std::move(*path)});
  }
  return entries;
}

bool IsAbsoluteWindowsPath(std::string_view path) {
  if (path.find('/') != std::string_view::npos) return false;
  std::vector<std::string_view> parts;
  if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\') {
    parts = Components(path.substr(3));
  } else if (path.starts_with("\\\\")) {
    // "\\server\share\y" splits into three parts; "\\server\share" has only two and is refused.
    parts = Components(path.substr(2));
    // The server and the share are the root; something must follow them.
    if (parts.size() < 3 || parts[0].empty() || parts[1].empty()) return false;
    parts.erase(parts.begin(), parts.begin() + 2);
  } else {
    return false;
  }
  // Catches a bare root: "C:\" leaves a single empty part.
  if (parts.size() == 1 && parts[0].empty()) return false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (part == "." || part == ".." || part.find(':') != std::string_view::npos) return false;
    // Only a trailing separator may leave a component empty.
    if (part.empty() && i + 1 != parts.size()) return false;
  }
  return true;
}

bool IsInsideAnyFolder(std::string_view path, const std::vector<std::string>& folders) {
  for (std::string folder : folders) {
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    if (folder.empty() || path.size() < folder.size()) continue;
    if (!EqualsIgnoringCase(path.substr(0, folder.size()), folder)) continue;
    // The match must end at a separator, so "C:\Database" is not inside "C:\Data".
    if (path.size() == folder.size() || path[folder.size()] == '\\') return true;
  }
  return false;
}

}  // namespace harrowg9
