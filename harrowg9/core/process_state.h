#pragma once
// Values the start-up decides once for the whole process and that every subsystem reads: how the
// process runs, for whom, where its folders are, and what the machine offers. Start-up (and the
// option pages, for what they may change) set them; tests set them directly.
#include <array>
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "common/main_window_handle.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// Set when the command line holds " /S" and a user name: the process runs for that user, whose
// own settings store may be out of reach, so settings a run needs come from the per-user mirror.
// Written before any thread starts.
inline int ServiceChildFlag = 0;
// The user named after " /S", else the logged-on user; names the per-user machine keys.
// Set through AssignUserName, which also points the per-user mirror at that user.
inline std::string UserName;
void AssignUserName(std::string_view userName);
// The user-name field holds this many characters with its terminator; longer names are refused.
inline constexpr std::size_t kUserNameFieldSize = 260;

// The disc-writing interface of the system is present (kept at start-up).
inline int Imapi2Present = 0;
// 1: burn through the system's disc-writer server; 0: through our own recorder layer. The disc
// page changes it while burns may read it.
inline std::atomic<int> UseDiscWriterServer{0};
// The version class the start-up derived (6: the newest family; below 6: older systems).
inline int OsClass = 6;
// The major version of the running system, kept at start-up; the disc back end reads it.
inline int WindowsMajorVersion = 6;

// The five folder settings of the process.
enum class ProcessFolder {
  BackupSetPath,
  BackupFolderPath,
  ScriptFolderPath,
  LogFolderPath,
  TempPath
};

// The option pages may change a folder while run threads read it, so every access is locked.
std::string GetProcessFolder(ProcessFolder folder);
void SetProcessFolder(ProcessFolder folder, std::string_view path);

// Display flags read at start-up: catalogs shown with their full path; the start page shown.
inline std::atomic<int> FullPathFlag{0};
inline std::atomic<int> ShowStartPage{1};

// A command text was given: no splash, hidden main window, the exit timer ends the process.
// Cleared when the user starts the program again without one.
inline std::atomic<int> UnattendedFlag{0};
// "/D" was given: shut the machine down once the runs are over, unless one failed.
inline std::atomic<int> ShutdownWhenDoneFlag{0};
// A run of this process failed (set by the backup worker); cancels a pending shutdown.
inline std::atomic<int> RunFailureFlag{0};
// 1 unless the start-up found the user is no administrator.
inline int AdministratorFlag = 1;
// 1 while the local time zone is in daylight time (read by the FTP code).
inline int DaylightFlag = 0;
// 1 when this is the user's first start (profile "Init"/"9.0" was missing).
inline int FirstRunFlag = 0;
// The visual style the main frame takes (commands 410-418).
inline int ApplicationLook = 416;
// The main window's display options ("Program Options"), read at start-up: its tool bar shown,
// the splitter choice, and the captions of the preview pane's six tool buttons.
inline int ProgramToolbarFlag = 1;
// The preview window's status bar shown ("Program Options"/"Preview Status").
inline int PreviewStatusFlag = 0;
inline int SplitterSetting = 0;
inline constexpr std::size_t kPreviewToolButtonCount = 6;
inline std::array<std::string, kPreviewToolButtonCount> PreviewToolButtonNames;

// The user locale's monetary decimal and thousands separators, first character each.
struct MonetarySeparatorPair {
  char decimal = '.';
  char thousands = ',';
};
inline MonetarySeparatorPair MonetarySeparators;

// Set once by the start-up before any thread starts; read-only afterwards.
inline std::string ProgramFolder;        // Windows form, without a trailing "\"
inline std::string ProgramFileName;      // the program file's name ("Harrowg9")
inline std::string CommandLineFileName;  // the file the command line named, if any
inline std::string CommandText;          // the command text the process started with
inline std::string InstalledPath;        // HKLM "Installed Path"
// The name of the preview's temporary sub-folder of the temp path (string 29).
inline std::string PreviewFolderName = "Preview";

// True for a process that may put questions to the user: neither unattended nor a service child.
bool IsInteractiveProcess();

// Folders made for one run or export that go when the program ends (each named once, from the
// moment it is made, so a forced exit finds them too); any thread.
void AddTemporaryFolder(std::string_view folder);
// The folder stays when the program ends (it holds a file the user chose to keep).
void KeepTemporaryFolder(std::string_view folder);
std::vector<std::string> TemporaryFolders();

}  // namespace harrowg9
