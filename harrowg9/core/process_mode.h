#pragma once
// The three ways the main program runs and what each one decides: the class of its main window
// (which other processes look for), where its program log lies and how its lines begin.
//
// | mode          | how                                  | window class    | log                        |
// |---------------|--------------------------------------|-----------------|----------------------------|
// | interactive   | no command text                      | "Harrowgleam9"  | log folder, "<name>.log"   |
// | unattended    | a command text ("/B", "/D", a file)  | "Harrowgleam9"  | log folder, "<name>.log"   |
// | service child | " /S" and a user name                | "Harrowgleam9S" | program folder, "<name>s.log" |
#include <string>
#include <string_view>

namespace harrowg9 {

enum class ProcessMode { Interactive, Unattended, ServiceChild };

inline constexpr const char* kMainWindowClass = "Harrowgleam9";
inline constexpr const char* kServiceMainWindowClass = "Harrowgleam9S";

ProcessMode ProcessModeOf(bool serviceChild, bool unattended);
// The mode of this process, from its flags.
ProcessMode CurrentProcessMode();

const char* MainWindowClassOf(ProcessMode mode);
// "User Harrowgleam - " or "System Harrowgleam - ".
const char* ProgramLogPrefixOf(ProcessMode mode);
// The log's file name made of the program file's name: its extension (if any) replaced by
// ".log", with "s" before it for a service child. A program file without an extension still
// gets one, so the log never takes the program's own name.
std::string ProgramLogFileNameOf(ProcessMode mode, std::string_view programFileName);

}  // namespace harrowg9
