#pragma once
// Where the scheduler keeps its files, in Windows form. The user scheduler keeps its schedule in
// the user's data folder and its log in the log folder setting; the system scheduler keeps both
// in the machine state folder, since a machine-wide install cannot write the program folder.
#include <string>
#include <string_view>

namespace hgmsche {

// The designed program file, after which the logs are named.
inline constexpr std::string_view kSchedulerProgramFile = "hgmsche9.exe";

// The running program's folder with its trailing "\".
std::string GetModuleFolder();
// The documents folder and "Harrowgleam 9"; the user's data folder when the documents folder is
// unknown.
std::string GetDataFolder();
// System mode: the machine state folder. User mode: the profile value "Configuration"/"Log Folder
// Path", by default the data folder's "Log", read anew on every call and created.
std::string GetLogFolder();
// The log's file name: the program file without its extension, "s" in system mode, ".log".
std::string LogFileNameOf(std::string_view programFile, bool systemMode);

// The drive (flag 1), folder (2), name (4) and extension (8) of the path, those whose flag is
// set, in that order.
std::string GetPathParts(std::string_view path, int flags);

// "main9s.bsl" in the machine state folder (system mode) or "main9.bsl" in the data folder,
// whose missing levels are made.
std::string GetScheduleFilePath();
// The same path when a file is there (in system mode always); empty otherwise.
std::string FindScheduleFile();

}  // namespace hgmsche
