#pragma once
// What the start-up reads from its command line: the service-child user after " /S", and the
// command text the process carries out (the whole line when it holds "/B" or "/D" in either
// case, or "/Quit"; else the file it names; else none). A file after the desktop's open switch
// is no command text: the desktop asks to open it in the program's window.
#include <string>
#include <string_view>

namespace harrowg9 {

struct StartupCommandLine {
  bool serviceChild = false;
  std::string userName;          // the text after " /S"
  bool userNameTooLong = false;  // longer than the user-name field holds: refused
  std::string fileName;          // the first argument that is no switch (before " /S")
  bool desktopOpen = false;      // fileName came after the desktop's open switch
  std::string unknownSwitch;     // the first switch (before " /S") the program does not know
  bool hasCommandText = false;
  std::string commandText;
};

StartupCommandLine ParseStartupCommandLine(std::string_view rawCommandLine);

// True when the first argument asks for the command line's help ("--help", "-h", "/?").
bool AsksForHelp(int argc, char** argv);
// True when the first argument is "--version".
bool AsksForVersion(int argc, char** argv);
// The help: the command texts, the switches and the exit statuses.
const char* StartupHelpText();
// The line that refuses an unknown switch, naming the switches there are.
std::string UnknownSwitchText(std::string_view program, std::string_view unknownSwitch);

// The command line of this process in the form command texts are written in. A line handed
// over exactly by the starter stays as it is; a line a POSIX shell or the desktop gave as
// separate arguments has each argument that is no switch in double quotes, as the grammar wants
// paths (a POSIX absolute path in Windows form; a relative one with folders from the current
// folder; a bare name as it stands, for the task runner to find in the Script Folder Path), and
// the user name after "/S" as it stands.
std::string StartupCommandLineText(int argc, char** argv);

}  // namespace harrowg9
