/*
 * Splits and builds command lines by the Windows quoting rules, and gives this process a
 * Windows-style command line of its own. CommandLineToArgv and QuoteArgument are counterparts:
 * what one escapes the other undoes. GetCommandLine prefers the text in the kCommandLineVariable
 * environment variable when its arguments match the kernel's, and otherwise rebuilds a line from
 * those.
 */
#include "platform/process/command_line.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/base/path_map.h"

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool NeedsQuotes(std::string_view argument) {
  return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string_view::npos;
}

// The arguments of this process as the kernel holds them.
std::vector<std::string> OwnArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < all.size()) {
    // Each argument ends in a NUL, so two in a row yield an empty argument, which is kept.
    const std::size_t end = all.find('\0', start);
    arguments.push_back(all.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return arguments;
}

}  // namespace

std::vector<std::string> CommandLineToArgv(std::string_view line) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n && IsBlank(line[i])) ++i;
  if (i == n) return arguments;

  // In the program name a backslash is an ordinary character and quotes only toggle, so "C:\a
  // b\x.exe" in quotes comes out whole.
  std::string program;
  bool quoted = false;
  for (; i < n && (quoted || !IsBlank(line[i])); ++i) {
    if (line[i] == '"') {
      quoted = !quoted;
    } else {
      program += line[i];
    }
  }
  arguments.push_back(std::move(program));

  for (;;) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i == n) break;
    std::string argument;
    quoted = false;
    while (i < n && (quoted || !IsBlank(line[i]))) {
      if (line[i] == '\\') {
        std::size_t backslashes = 0;
        while (i < n && line[i] == '\\') {
          ++backslashes;
          ++i;
        }
        // Backslashes matter only before a quote: three and a quote give one backslash and a
        // literal quote; two give one backslash and leave the quote to toggle quoting on the next
        // pass.
        if (i < n && line[i] == '"') {
          argument.append(backslashes / 2, '\\');
          if (backslashes % 2 == 1) {
            argument += '"';
            ++i;
          }
        } else {
          argument.append(backslashes, '\\');
        }
      } else if (line[i] == '"') {
        // A doubled quote inside quotes is one literal quote, and quoting goes on.
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          argument += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        argument += line[i++];
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::string QuoteArgument(std::string_view argument) {
  if (!NeedsQuotes(argument)) return std::string(argument);
  std::string out = "\"";
  // A run of backslashes is held back until the next character shows whether it must be doubled:
  // a\"b becomes "a\\\"b".
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote itself escaped.
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // Backslashes before the closing quote are doubled so that it stays a closing quote.
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

std::string BuildCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i == 0) {
      // Quoted without escapes, since the parser takes backslashes in the program name literally.
      const bool blank =
          arguments[0].empty() || arguments[0].find_first_of(" \t") != std::string::npos;
      line = blank ? "\"" + arguments[0] + "\"" : arguments[0];
    } else {
      line += ' ';
      line += QuoteArgument(arguments[i]);
    }
  }
  return line;
}

std::string GetCommandLine() {
  std::vector<std::string> own = OwnArguments();
  if (const char* given = std::getenv(kCommandLineVariable)) {
    // Inherited by a grandchild that another way started, it would not match: ignore it then.
    std::vector<std::string> parsed = CommandLineToArgv(given);
    // Compares number and text of the arguments after the program name, which may be spelled
    // differently; the empty checks keep begin() + 1 valid.
    if (!parsed.empty() && !own.empty() &&
        std::equal(parsed.begin() + 1, parsed.end(), own.begin() + 1, own.end()))
      return given;
  }
  std::error_code error;
  // With the error_code a failed read gives an empty path instead of throwing, and the kernel's
  // first argument is used.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
  // Guarantees that own[0] exists.
  if (own.empty()) own.emplace_back();
  own[0] = ToWindowsPath(self.empty() ? own[0] : self);
  return BuildCommandLine(own);
}

}  // namespace platform
