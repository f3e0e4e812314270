#pragma once
// Values the start-up decides once for the whole process and that every subsystem reads: how the
// process runs, for whom, where its folders are, and what the machine offers. Start-up (and the
// option pages, for what they may change) set them; tests set them directly.
#include <atomic>
#include <string>
#include <string_view>

// Set when the command line holds " /S" and a user name: the process runs for that user, whose
// own settings store may be out of reach, so settings a run needs come from the per-user mirror.
// Written before any thread starts.
inline int ServiceChildFlag = 0;
// The user named after " /S", else the logged-on user; names the per-user machine keys.
// Set through AssignUserName, which also points the per-user mirror at that user.
inline std::string UserName;
void AssignUserName(std::string_view userName);

// The disc-writing interface of the system is present (kept at start-up).
inline int Imapi2Present = 0;
// 1: burn through the system's disc-writer server; 0: through our own recorder layer. The disc
// page changes it while burns may read it.
inline std::atomic<int> UseDiscWriterServer{0};
// The version class the start-up derived (6: the newest family; below 6: older systems).
inline int OsClass = 6;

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
