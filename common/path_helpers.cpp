/*
 * Splits, joins and checks paths as plain text, without looking at the disk. NameStart decides
 * where the last component begins for the file name functions and SplitPath, while the folder
 * functions search for "\" alone. Only AppendPathComponent and AddTrailingBackslash take "/" for
 * an ending separator. The functions that return views point into the caller's text, which must
 * outlive the result.
 */
#include "common/path_helpers.h"

#include <cctype>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Index just past the last "\" or, without one, the last ":"; 0 when neither occurs.
std::size_t NameStart(std::string_view path) {
  // The colon is tried only when there is no "\": "C:\a\b" gives 5 and "C:file" gives 2.
  std::size_t separator = path.rfind('\\');
  if (separator == std::string_view::npos) separator = path.rfind(':');
  return separator == std::string_view::npos ? 0 : separator + 1;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view tail) {
  std::string joined = WithTrailingBackslash(folder);
  // Just one leading "\" is dropped. An empty folder still contributes a separator, so "" and "b"
  // join to "\b".
  if (!tail.empty() && tail.front() == '\\') tail.remove_prefix(1);
  joined += tail;
  return joined;
}

void AppendPathComponent(std::string& buffer, std::string_view name) {
  if (buffer.empty() || !IsSeparator(buffer.back())) buffer += '\\';
  if (!name.empty() && name.front() == '\\') name.remove_prefix(1);
  buffer += name;
}

void AddTrailingBackslash(std::string& buffer) {
  // Unlike WithTrailingBackslash, this leaves empty text empty and accepts "/" as the ending.
  if (!buffer.empty() && !IsSeparator(buffer.back())) buffer += '\\';
}

std::string RemoveTrailingBackslash(std::string_view path) {
  // A drive's root keeps its separator, as the shell's removal does.
  const bool driveRoot = path.size() == 3 && path[1] == ':';
  if (!path.empty() && path.back() == '\\' && !driveRoot) path.remove_suffix(1);
  return std::string(path);
}

std::string WithTrailingBackslash(std::string_view path) {
  std::string result(path);
  if (result.empty() || result.back() != '\\') result += '\\';
  return result;
}

std::string GetFileNamePart(std::string_view path) { return std::string(FindFileNamePart(path)); }

std::string_view FindFileNamePart(std::string_view path) { return path.substr(NameStart(path)); }

std::string GetFolderPart(std::string_view path) { return std::string(FindFolderPart(path)); }

std::string_view FindFolderPart(std::string_view path) {
  // The separator is dropped even after a drive: "C:\a" gives "C:", where SplitPath gives "C:\".
  const std::size_t separator = path.rfind('\\');
  return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator);
}

std::string GetFileExtensionPart(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == 0) return {};
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  // A "\" here means that the last dot belongs to a folder name: "C:\a.b\c" leaves "b\c" and so
  // has no extension.
  if (extension.find('\\') != std::string_view::npos) return {};
  return std::string(extension);
}

std::string GetExtensionPart(std::string_view path) {
  const std::string_view name = FindFileNamePart(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view extension = name.substr(dot + 1);
  // A blank anywhere after the dot rules the extension out, so "1. Draft" has none. ".profile"
  // yields "profile" here but nothing in GetFileExtensionPart.
  if (extension.find(' ') != std::string_view::npos) return {};
  return std::string(extension);
}

void StripFileName(std::string& buffer) {
  const std::size_t separator = buffer.rfind('\\');
  if (separator == std::string::npos) {
    const bool hasDrive = buffer.size() >= 2 && buffer[1] == ':';
    buffer.resize(hasDrive ? 2 : 0);
    return;
  }
  // A root keeps its separator, because "C:" without it means the current folder of the drive, not
  // its root.
  const bool isRootSeparator = separator == 0 || (separator == 2 && buffer[1] == ':');
  buffer.resize(isRootSeparator ? separator + 1 : separator);
}

void SplitPath(std::string* folder, std::string* name, std::string_view path) {
  const std::size_t start = NameStart(path);
  // The path must not be a view of *folder's own text, which is overwritten here before the name
  // is read from the path.
  if (folder != nullptr) *folder = std::string(path.substr(0, start));
  if (name != nullptr) *name = std::string(path.substr(start));
}

bool IsRelativePath(std::string_view path) {
  return !path.starts_with("\\\\") && path.find(':') == std::string_view::npos;
}

void SlashesToBackslashes(std::string& path) {
  for (char& c : path)
    if (c == '/') c = '\\';
}

void ConvertBackslashesToSlashes(std::string& path) {
  for (char& c : path)
    if (c == '\\') c = '/';
}

void InsertThousandsSeparators(std::string& number) {
  std::size_t begin = 0;
  while (begin < number.size() && !std::isdigit(static_cast<unsigned char>(number[begin]))) ++begin;
  std::size_t end = begin;
  while (end < number.size() && std::isdigit(static_cast<unsigned char>(number[end]))) ++end;
  // Works from the right, so the positions still to come do not shift: "1234567.5" becomes
  // "1234,567.5" and then "1,234,567.5". Exactly three digits get no comma.
  for (std::size_t at = end; at > begin + 3; at -= 3) number.insert(at - 3, 1, ',');
}

bool IsValidTargetPath(std::string_view path) {
  const bool isNetworkPath = path.size() >= 5 && path.starts_with("\\\\");
  const bool isDrivePath =
      path.size() >= 4 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  if (!isNetworkPath && !isDrivePath) return false;
  // Skipping the first character spares the leading pair of a network path, while a third "\"
  // straight after that pair is still found.
  if (path.substr(1).find("\\\\") != std::string_view::npos) return false;
  const std::size_t colon = path.find(':');
  // Character 1 of a network path is "\", so a colon anywhere in such a path fails this test.
  if (colon != std::string_view::npos && (colon != 1 || path.find(':', 2) != std::string_view::npos))
    return false;
  return path.find_first_of("/*?\"<>|") == std::string_view::npos;
}
