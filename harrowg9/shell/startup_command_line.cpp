#include "harrowg9/shell/startup_command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "common/file_types.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/text_compare.h"
#include "platform/base/current_directory.h"
#include "platform/base/path_map.h"
#include "platform/process/command_line.h"

namespace harrowg9 {
namespace {

// "/x..." or "-x..." made of letters only: a switch, not a POSIX path.
bool IsSwitch(std::string_view argument) {
  if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) return false;
  for (char c : argument.substr(1))
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  return true;
}

bool IsKnownSwitch(std::string_view argument) {
  for (const char* known : {"/B", "/D", "/S", "/Quit", kDesktopOpenSwitch})
    if (EqualsIgnoringCase(argument, known)) return true;
  return false;
}

// A path the user gave on a POSIX command line: absolute in Windows form; relative with folders
// from the current folder, as a shell means it; a bare name as it stands, for the task runner to
// find in the Script Folder Path.
std::string CommandLinePath(std::string_view argument) {
  if (argument.starts_with('/')) return platform::ToWindowsPath(argument);
  if (argument.find('/') == std::string_view::npos) return std::string(argument);
  std::string windowsForm(argument);
  std::replace(windowsForm.begin(), windowsForm.end(), '/', '\\');
  const std::string full = platform::GetFullPathName(windowsForm);
  return full.empty() ? windowsForm : full;
}

bool IsQuoted(std::string_view argument) {
  return argument.size() >= 2 && argument.front() == '"' && argument.back() == '"';
}

}  // namespace

StartupCommandLine ParseStartupCommandLine(std::string_view rawCommandLine) {
  StartupCommandLine parsed;
  std::string_view beforeUser = rawCommandLine;
  if (const std::size_t at = rawCommandLine.find(" /S"); at != std::string_view::npos) {
    parsed.serviceChild = true;
    // The blanks between the switch and the name belong to neither.
    std::string_view user = rawCommandLine.substr(at + 3);
    user.remove_prefix(std::min(user.find_first_not_of(' '), user.size()));
    if (user.size() >= kUserNameFieldSize) {
      parsed.userNameTooLong = true;
    } else {
      parsed.userName = user;
    }
    beforeUser = rawCommandLine.substr(0, at);
  }
  const std::vector<std::string> arguments = platform::CommandLineToArgv(beforeUser);
  bool desktopOpen = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (EqualsIgnoringCase(arguments[i], kDesktopOpenSwitch)) {
      desktopOpen = true;
    } else if (IsSwitch(arguments[i])) {
      if (parsed.unknownSwitch.empty() && !IsKnownSwitch(arguments[i])) parsed.unknownSwitch = arguments[i];
    } else if (parsed.fileName.empty()) {
      parsed.fileName = arguments[i];
    }
  }
  // "/Quit" too, so that a second start with it closes the running instance.
  for (const char* switchText : {"/B", "/b", "/D", "/d", "/Quit"}) {
    if (rawCommandLine.find(switchText) != std::string_view::npos) {
      parsed.hasCommandText = true;
      parsed.commandText = rawCommandLine;
      return parsed;
    }
  }
  if (parsed.fileName.empty()) return parsed;
  if (desktopOpen) {
    parsed.desktopOpen = true;
  } else {
    parsed.hasCommandText = true;
    parsed.commandText = parsed.fileName;
  }
  return parsed;
}

std::string StartupCommandLineText(int argc, char** argv) {
  const std::string exact = platform::GetCommandLine();
  if (std::getenv(platform::kCommandLineVariable) != nullptr || argc < 2) return exact;
  std::vector<std::string> own = platform::CommandLineToArgv(exact);
  std::string line = own.empty() ? std::string() : platform::QuoteArgument(own[0]);
  bool userFollows = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    line += ' ';
    if (userFollows || IsQuoted(argument)) {
      // The user name runs to the end of the line; a path the user quoted, as the system's own
      // starters quote script paths, stays as given.
      line += argument;
    } else if (IsSwitch(argument)) {
      line += argument;
      userFollows = argument == "/S";
    } else {
      line += '"' + CommandLinePath(argument) + '"';
    }
  }
  return line;
}

}  // namespace harrowg9
