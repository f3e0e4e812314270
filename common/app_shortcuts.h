#pragma once
// The program's shortcuts in the Start menu and on the desktop, named after the application
// title and pointing at the installed program: the desktop's menu entry and a launcher on the
// desktop, shown with the program's theme icon.
#include <string>

// The program's icon in the icon theme (hg-install puts "<name>.svg" there).
inline constexpr char kProgramIconName[] = "harrowgleam9";

// A shortcut saved at linkPath; 0 when saved, else the Windows error code.
int CreateShellLink(const std::string& linkPath, const std::string& target, const std::string& description);

// "<folder>\<title>.LNK" described by what the program does, with the words a search of the
// desktop's menu finds it by; the link's path in *linkPath when given. The result code of
// CreateShellLink; ERROR_PATH_NOT_FOUND for an empty folder (a special folder the user does not
// have).
int CreateAppShortcutIn(const std::string& folder, const std::string& target, std::string* linkPath);

// The shortcut CreateAppShortcutIn saves in the folder (Windows form) is there.
bool AppShortcutExistsIn(const std::string& folder);
// Deletes it when it exists (the shell's result, 0 = done); otherwise the path kind of the place
// it would have (0 missing, 2 folder).
int DeleteAppShortcutIn(const std::string& folder);

// The installed program: HKLM product key "Installed Path" + "\Harrowg9"; the running program's
// folder stands in when a user's own install could not write that machine-wide value.
std::string InstalledProgramPath();

int CreateStartMenuShortcut();
int CreateDesktopShortcut();
bool StartMenuShortcutExists();
bool DesktopShortcutExists();
// Deletes the shortcut when it exists (the shell's result, 0 = done); otherwise the path kind
// of the place it would have (0 missing, 2 folder).
int DeleteStartMenuShortcut();
int DeleteDesktopShortcut();
