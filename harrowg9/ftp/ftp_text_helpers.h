#pragma once
// Small text and path helpers the FTP steps share. Remote paths use "/", local ones "\".
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

namespace harrowg9 {

// In place: with `toForward` every "\" becomes "/", otherwise every "/" becomes "\".
void ConvertPathSlashes(std::string& text, int toForward);
std::string ConvertedPathSlashes(std::string text, int toForward);

// The text with `ending` appended, unless it is empty or already ends with it.
std::string EnsureTrailingChar(std::string text, char ending);

// The two parts with exactly one separator between them; an empty second part, or one that is
// the separator alone, gives the first part. Callers join onto a known (non-empty) folder.
std::string JoinRemotePath(const std::string& first, const std::string& second, char separator);

// The string-table text of the id.
std::string LoadText(platform::UINT id);

// 1 when `extension` (".txt") equals, ignoring case, the text from the last "." of an entry of
// the ";"-separated list; an entry without "." never matches.
int IsAsciiExtension(const std::string& list, const std::string& extension);


// A site path cut into host and folder: the folder is everything from the first "/" that is
// not part of a "//" (so a scheme stays with its host); "\" counts as "/".
struct SitePath {
  std::string host;
  std::string folder;
};
SitePath SplitSitePath(std::string sitePath);

// The size a "SIZE" answer gives: unsigned decimal digits, kept whole up to the largest size a
// plan holds; 0 when the text holds none.
std::int64_t ParseSizeReply(const std::string& text);

// The address of a "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)" answer; false, with `host`
// and `port` untouched, unless six numbers of 0-255 and nothing else stand between the brackets.
bool ParsePassiveReply(const std::string& text, std::string& host, platform::UINT& port);

// The folder a "PWD" answer names: the text between its first two '"'.
std::string QuotedPath(const std::string& text);

// A local path in Windows form that names its drive or share ("C:\x", "\\server\x", "\x").
bool IsAbsoluteLocalPath(std::string_view path);

}  // namespace harrowg9
