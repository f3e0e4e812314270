#include "platform/base/display_path.h"

#include <algorithm>

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

namespace platform {

namespace {

// Keeps the caller's last error across a conversion made for a message.
class LastErrorKept {
 public:
  LastErrorKept() : error_(GetLastError()) {}
  ~LastErrorKept() { SetLastError(error_); }
  LastErrorKept(const LastErrorKept&) = delete;
  LastErrorKept& operator=(const LastErrorKept&) = delete;

 private:
  DWORD error_;
};

std::string WithBackslashes(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

// A person's '*' and '?' are wildcards, which the Windows form holds as they are.
std::string WildcardsKept(std::string path) {
  for (const char wildcard : {'*', '?'}) {
    const std::string standIn = ToWindowsName(std::string(1, wildcard));
    for (std::size_t at = path.find(standIn); at != std::string::npos; at = path.find(standIn, at + 1))
      path.replace(at, standIn.size(), 1, wildcard);
  }
  return path;
}

// "C:name" is relative to a drive's current folder, which has no POSIX form to show.
bool IsDriveRelative(std::string_view path) {
  return path.size() > 2 && path[1] == ':' && path[2] != '\\' && path[2] != '/';
}

bool IsQuoted(std::string_view path) { return path.size() >= 2 && path.front() == '"' && path.back() == '"'; }

}  // namespace

std::string ToDisplayPath(std::string_view path) {
  // A quoted path (an entry of a pattern list) is shown quoted, its inside converted.
  if (IsQuoted(path)) return '"' + ToDisplayPath(path.substr(1, path.size() - 2)) + '"';
  if (path.empty() || IsDriveRelative(path)) return std::string(path);
  // A lone name is shown in its POSIX form without the path's mapping: progress shows one for
  // every file.
  if (path.find_first_of("\\/:") == std::string_view::npos) return ToPosixName(path);
  const LastErrorKept kept;
  std::string posix = ToPosixPath(path);
  return posix.empty() ? std::string(path) : posix;
}

std::string FromDisplayPath(std::string_view typed) {
  if (IsQuoted(typed)) return '"' + FromDisplayPath(typed.substr(1, typed.size() - 2)) + '"';
  if (typed.empty() || typed.front() != '/') return WithBackslashes(typed);
  const LastErrorKept kept;
  return WildcardsKept(ToWindowsPath(typed));
}

std::string FromEditedDisplayPath(std::string_view text, std::string_view held,
                                  std::string (*convert)(std::string_view)) {
  if (text == ToDisplayPath(held)) return std::string(held);
  return convert(text);
}

std::string FromDisplayServerPath(std::string_view typed) { return WithBackslashes(typed); }

}  // namespace platform
