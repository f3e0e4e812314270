/*
 * Converts and joins paths, matches extensions and picks sizes, folders and addresses out of
 * server answers. The functions keep no state between calls and report unusable input through
 * their result, such as an empty string, 0 or false, instead of throwing an error of their own.
 */
#include "harrowg9/ftp/ftp_text_helpers.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "common/text_compare.h"
#include "platform/base/string_table.h"

namespace harrowg9 {

void ConvertPathSlashes(std::string& text, int toForward) {
  if (toForward) {
    std::replace(text.begin(), text.end(), '\\', '/');
  } else {
    std::replace(text.begin(), text.end(), '/', '\\');
  }
}

std::string ConvertedPathSlashes(std::string text, int toForward) {
  ConvertPathSlashes(text, toForward);
  return text;
}

std::string EnsureTrailingChar(std::string text, char ending) {
  if (!text.empty() && text.back() != ending) text += ending;
  return text;
}

std::string JoinRemotePath(const std::string& first, const std::string& second, char separator) {
  // Leaving here on an empty second part also keeps front() below valid.
  if (second.empty() || (second.size() == 1 && second[0] == separator)) return first;
  const bool firstEnds = !first.empty() && first.back() == separator;
  const bool secondStarts = second.front() == separator;
  if (firstEnds && secondStarts) return first + second.substr(1);
  if (firstEnds || secondStarts) return first + second;
  return first + separator + second;
}

std::string LoadText(platform::UINT id) { return platform::LoadResString(id); }

int IsAsciiExtension(const std::string& list, const std::string& extension) {
  std::size_t start = 0;
  // The last entry has no ";" after it, so its end is the list's size and the next start lies one
  // past that, which ends the loop. An empty list gets one pass with an empty entry.
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(';', start), list.size());
    const std::string_view entry(list.data() + start, end - start);
    const std::size_t dot = entry.rfind('.');
    if (dot != std::string_view::npos && EqualsIgnoringCase(entry.substr(dot), extension)) return 1;
    start = end + 1;
  }
  return 0;
}

SitePath SplitSitePath(std::string sitePath) {
  ConvertPathSlashes(sitePath, 1);
  SitePath split;
  for (;;) {
    const std::size_t slash = sitePath.rfind('/');
    if (slash == std::string::npos || slash == 0 || sitePath[slash - 1] == '/') break;
    split.folder.insert(0, sitePath, slash);
    sitePath.erase(slash);
  }
  split.host = std::move(sitePath);
  return split;
}

std::int64_t ParseSizeReply(const std::string& text) {
  std::uint64_t size = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so the sum cannot pass the signed maximum: after
    // 922337203685477580 a digit 7 still fits, while an 8 returns the maximum.
    if (size > (static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - digit) / 10)
      return std::numeric_limits<std::int64_t>::max();
    size = size * 10 + digit;
  }
  return static_cast<std::int64_t>(size);
}

std::string QuotedPath(const std::string& text) {
  const std::size_t open = text.find('"');
  if (open == std::string::npos) return {};
  const std::size_t close = text.find('"', open + 1);
  return close == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
}

bool IsAbsoluteLocalPath(std::string_view path) {
  return (path.size() >= 2 && path[1] == ':') || (!path.empty() && path[0] == '\\');
}

bool ParsePassiveReply(const std::string& text, std::string& host, platform::UINT& port) {
  const std::size_t open = text.find('(');
  const std::size_t close = open == std::string::npos ? std::string::npos : text.find(')', open);
  if (close == std::string::npos) return false;
  const std::string address = text.substr(open + 1, close - open - 1);
  unsigned parts[6];
  int used = 0;
  // %n does not count towards the six conversions; it tells how far the scan came, so text after
  // the sixth number is refused.
  if (std::sscanf(address.c_str(), "%u,%u,%u,%u,%u,%u%n", &parts[0], &parts[1], &parts[2], &parts[3], &parts[4],
                  &parts[5], &used) != 6 ||
      static_cast<std::size_t>(used) != address.size())
    return false;
  for (const unsigned part : parts)
    if (part > 255) return false;
  host = std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "." +
         std::to_string(parts[3]);
  // The port comes high byte first: 19,137 gives 19 * 256 + 137 = 5001.
  port = parts[4] * 256 + parts[5];
  return true;
}

}  // namespace harrowg9
