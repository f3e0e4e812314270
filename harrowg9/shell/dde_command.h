#pragma once
// The shell's open command, "[open("C:\path\file.hgs")]": the command before the first '(' and
// its argument up to the last ')', without the double quotes around it.
#include <string>
#include <string_view>

struct DdeCommand {
  std::string command;
  std::string argument;
};

DdeCommand ParseDdeCommand(std::string_view text);
// The open command for a file, as a second instance started by the desktop hands it on.
std::string MakeShellOpenCommand(std::string_view path);
