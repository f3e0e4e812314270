#pragma once
// The shell's open command, "[open("C:\path\file.hgs")]": the command before the first '(' and
// its argument up to the last ')', without the double quotes around it.
#include <cstdint>
#include <string>
#include <string_view>

namespace harrowg9 {

struct DdeCommand {
  std::string command;
  std::string argument;
};

DdeCommand ParseDdeCommand(std::string_view text);
// The open command for a file, as a second instance started by the desktop hands it on.
std::string MakeShellOpenCommand(std::string_view path);

// The data word of a WM_COPYDATA record that carries the shell's open command rather than a
// command text: a second instance started by the desktop hands on the file it was asked to open.
inline constexpr std::uintptr_t kShellOpenCommandData = 0x44444531;  // "DDE1"

}  // namespace harrowg9
