#include "harrowg9/shell/startup_command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "common/file_types.h"
#include "harrowg9/core/process_state.h"
#include "common/text_compare.h"
#include "platform/base/current_directory.h"
#include "platform/base/path_map.h"
#include "platform/process/command_line.h"

namespace harrowg9 {
namespace {

// "/x..." or "-x..." made of letters only, or any word after "--": a switch, not a POSIX path (a
// path that begins with a dash is given as "./-x").
bool IsSwitch(std::string_view argument) {
  if (argument.size() > 2 && argument.starts_with("--")) return true;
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

constexpr char kHelpText[] =
    "usage: Harrowg9 [COMMAND TEXT]\n"
    "\n"
    "Without a command text Harrowg9 opens its main window, which needs a display. A command text\n"
    "runs without a window, logging to Harrowg9.log in the Logs folder, and ends once its runs have\n"
    "ended; a running Harrowg9 takes the text over. A task script named without a folder is looked\n"
    "for in the Script Folder Path.\n"
    "\n"
    "  /B TASK.hgs      back up the task now (unattended)\n"
    "  /B               back up every task ticked for the batch backup\n"
    "  /D TASK.hgs      back up the task, then shut the computer down\n"
    "  TASK.hgs         back up the task, as the scheduler starts it\n"
    "  ARCHIVE.hgz      open the restore wizard on the backup archive (needs a display)\n"
    "  /Quit            close the running Harrowg9\n"
    "  ... /S USER      after the command text: run it for USER, as the system scheduler does\n"
    "  -h, --help, /?   show this text\n"
    "  --version        show the program's version\n"
    "\n"
    "Exit status:\n"
    "  0  done: every run backed up its files or found nothing to back up\n"
    "  1  the program could not start, or a run asked for did not start\n"
    "  2  the command line cannot be carried out (an unknown switch, an open quote, /S without a\n"
    "     user, no command text and no display)\n"
    "  3  incomplete: a backup was made, but files or folders were left out, or its records\n"
    "     could not all be kept\n"
    "  4  a run failed or was cancelled, or every source was missing (also a run cut short by\n"
    "     SIGTERM or Ctrl+C)\n";

}  // namespace

bool AsksForHelp(int argc, char** argv) {
  if (argc < 2) return false;
  const std::string_view first = argv[1];
  return first == "--help" || first == "-h" || first == "/?";
}

bool AsksForVersion(int argc, char** argv) { return argc >= 2 && std::string_view(argv[1]) == "--version"; }

const char* StartupHelpText() { return kHelpText; }

std::string UnknownSwitchText(std::string_view program, std::string_view unknownSwitch) {
  return std::string(program) + ": unknown switch " + std::string(unknownSwitch) +
         "; not started (the switches are /B, /D, /Quit, /S USER, --help and --version)";
}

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
