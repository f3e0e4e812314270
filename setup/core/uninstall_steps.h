#pragma once
// The removal of an installation: which files are the program's, the folder and registry rules,
// closing the running programs and the script that removes the uninstaller's own folder after it
// ends. No windows here: the dialog shows the status texts this reports.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"

namespace setup {

inline constexpr char kUninstallerName[] = "setup";
inline constexpr char kMainProgramClass[] = "Harrowgleam9";
inline constexpr char kSchedulerClass[] = "HGMScheduler9";

// Status texts of the removal's phases (the program's string table).
enum : platform::UINT {
  IDS_REMOVING_FILES = 116,
  IDS_REMOVING_START_MENU = 117,
  IDS_REMOVING_REGISTRY = 118,
  IDS_REMOVING_DESKTOP = 120,
  IDS_USER_FILES_LEFT = 127,
  IDS_EXITING_MAIN_PROGRAM = 134,
  IDS_EXITING_SCHEDULER = 135,
  IDS_PROGRAMS_MENU_FOLDER = 109,
};

// 1 and 2 for the 95 family, 3..7 for NT 5.0, 5.1, 5.2, 6.0 and 6.x, 0 for anything else.
int OsClassOf(platform::DWORD platformId, platform::DWORD major, platform::DWORD minor);
int GetOsClass();

// Appends a separator (unless the text is empty or ends in '\' or '/') and the name; false and
// unchanged when the result would not fit a 260-character path.
bool AppendPathPart(std::string& path, std::string_view name);

// The files an installation puts into the program folder, in the order they are removed.
const std::vector<std::string>& InstalledFileNames();

// True when the folder (POSIX form) holds a file other than the uninstaller; folders don't count.
bool FolderHasUserFiles(const std::string& folder);

// Deletes "*.hgt" directly in the folder (POSIX form), then the folder when empty. The names that
// could not be deleted.
std::vector<std::string> DeleteTemplateFiles(const std::string& folder);

// Empty when the install folder (POSIX form) may be removed; else why not.
std::string RefusalReason(const std::string& folder);

// The registry values, key trees, start entries and file types an installation wrote. The
// product's parent keys stay.
void RemoveRegistryEntries();

// A machine-wide install keeps its programs in "<prefix>/lib/harrowgleam" (POSIX form): the
// prefix; empty for a folder of any other layout.
std::string MachineInstallPrefix(const std::string& folder);

// What a machine-wide install put below its prefix besides the programs' folder: the commands'
// links in <prefix>/bin that lead into the folder, the menu entry in <prefix>/share/applications
// and the theme icons below <prefix>/share. Nothing for a folder of another layout. What stayed.
std::vector<std::string> RemoveMachineEntries(const std::string& folder);

// Bounded wait for a program to quit: sends "/Quit" to the class's endpoint, then waits rounds
// of `roundMilliseconds` for it to go. False when it is still there after the last round.
bool CloseProgram(std::string_view className, int rounds, platform::DWORD roundMilliseconds);

// Writes and starts a detached script that waits for process `pid` to end, deletes `program` and
// then removes `folder` when it is empty. False when it could not be started.
bool WriteSelfDeleteBatch(const std::string& program, const std::string& folder, int pid);

struct RemovalOptions {
  std::string installFolder;    // Windows form
  std::string uninstallerPath;  // POSIX form: this program
  int closeRounds = 12;
  platform::DWORD roundMilliseconds = 5000;
};

struct RemovalResult {
  bool refused = false;          // nothing was removed
  std::string message;           // for a message box; empty when all went
  std::vector<std::string> failed;  // what stayed that should have gone
  bool folderKept = false;       // user files in it
};

// The whole removal; `status` gets each phase's text as it starts.
RemovalResult RunRemoval(const RemovalOptions& options, const std::function<void(const std::string&)>& status);

}  // namespace setup
