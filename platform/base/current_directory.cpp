/*
 * Turns a path into its absolute Windows form by working on the text, with the working directory
 * as the one thing asked of the system. GetFullPathName tells share, drive-absolute, rooted and
 * relative paths apart, completes the last two from GetCurrentDirectory and hands the result to
 * Resolve. Resolve cuts off the root with SplitRoot and folds "." and ".." in what follows. No
 * state is kept between calls.
 */
#include "platform/base/current_directory.h"

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

#include <cctype>
#include <cerrno>
#include <vector>

#include <unistd.h>

namespace platform {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// Splits into the root ("C:\" or "\\server\share\") and what follows it.
void SplitRoot(std::string_view absolute, std::string& root, std::string_view& rest) {
  if (HasDrive(absolute)) {
    root = std::string(absolute.substr(0, 2)) + "\\";
    rest = absolute.substr(2);
    return;
  }
  // "\\server\share": the root takes the two components after the leading separators.
  std::size_t at = 2;
  // For "\\srv\pub\a", `at` stops at 5, steps over that separator and stops again at 9: the root
  // becomes "\\srv\pub\" and the rest "\a".
  for (int component = 0; component < 2; ++component) {
    while (at < absolute.size() && !IsSeparator(absolute[at])) ++at;
    if (component == 0 && at < absolute.size()) ++at;
  }
  root = "\\\\" + std::string(absolute.substr(2, at - 2)) + "\\";
  for (char& c : root)
    if (c == '/') c = '\\';
  rest = at < absolute.size() ? absolute.substr(at) : std::string_view();
}

std::string Resolve(std::string_view absolute) {
  std::string root;
  std::string_view rest;
  SplitRoot(absolute, root, rest);
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::string_view part = rest.substr(start, end - start);
    if (part == "..") {
      // At the root there is nothing left to take away, so the ".." is dropped: "C:\..\a" gives
      // "C:\a", and no path climbs above its drive or share.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out = root;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '\\';
    out.append(parts[i]);
  }
  // A trailing separator the caller wrote is kept, as Windows keeps it.
  if (!parts.empty() && !rest.empty() && IsSeparator(rest.back())) out += '\\';
  return out;
}

}  // namespace

std::string GetCurrentDirectory() {
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) {
      SetLastErrorFromErrno(errno);
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
  return ToWindowsPath(buffer.data());
}

std::string GetFullPathName(std::string_view path) {
  if (path.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return {};
  }
  // This prefix goes first, because its two leading separators would otherwise pass for the start
  // of a share.
  if (path.starts_with("\\\\?\\")) path.remove_prefix(4);
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return Resolve(path);
  if (HasDrive(path) && path.size() >= 3 && IsSeparator(path[2])) return Resolve(path);
  const std::string current = GetCurrentDirectory();
  if (current.empty()) return {};
  if (IsSeparator(path[0])) {
    std::string root;
    std::string_view ignored;
    SplitRoot(current, root, ignored);
    return Resolve(root + std::string(path.substr(1)));
  }
  // "C:x" is relative to the current folder as well: this platform keeps one per process.
  if (HasDrive(path)) path.remove_prefix(2);
  // In "C:\home\me", "..\f.txt" is joined to "C:\home\me\..\f.txt" and resolves to
  // "C:\home\f.txt".
  return Resolve(current + "\\" + std::string(path));
}

}  // namespace platform
