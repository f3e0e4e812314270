#include "common/app_shortcuts.h"

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/registry_helpers.h"
#include "common/resource_strings.h"
#include "common/shell_file_helpers.h"
#include "common/shell_folders.h"
#include "platform/base/last_error.h"
#include "platform/process/shell_special_folders.h"
#include "platform/process/shell_link.h"

namespace {

// What the desktop's menu says of the program, and the words a search of the menu finds it by.
constexpr char kProgramComment[] = "Back up files and folders to archives, discs and servers, and restore them";
constexpr char kProgramKeywords[] = "backup;restore;archive;zip;";

std::string ShortcutPathIn(const std::string& folder) {
  return JoinPath(folder, LoadResString(kApplicationTitle) + ".LNK");
}

// Where the shortcut of a folder is kept ("x.LNK" is kept as "x.desktop" here).
std::string StoredShortcutIn(const std::string& folder) {
  return platform::ShellLinkFilePath(ShortcutPathIn(folder));
}

std::string StartMenuFolder() {
  std::string folder;
  GetStartMenuFolderPath(folder);
  return folder;
}

std::string DesktopFolder() {
  std::string folder;
  GetDesktopFolderPath(folder);
  return folder;
}

// 0 when saved, else the Windows error code.
int LinkResult(platform::BOOL saved) {
  if (saved) return 0;
  const platform::DWORD error = platform::GetLastError();
  return error == 0 ? static_cast<int>(platform::ERROR_CANTWRITE) : static_cast<int>(error);
}

}  // namespace

bool AppShortcutExistsIn(const std::string& folder) {
  return !folder.empty() && GetPathKind(StoredShortcutIn(folder)) == PATH_FILE;
}

int DeleteAppShortcutIn(const std::string& folder) {
  if (folder.empty()) return PATH_MISSING;
  const std::string stored = StoredShortcutIn(folder);
  const int kind = GetPathKind(stored);
  if (kind != PATH_FILE) return kind;
  return DeletePathSilently(stored);
}

int CreateShellLink(const std::string& linkPath, const std::string& target, const std::string& description) {
  return LinkResult(platform::CreateShellLink(linkPath, target, description));
}

int CreateAppShortcutIn(const std::string& folder, const std::string& target, std::string* linkPath) {
  // A folder that was not found would leave the link in the root of the file system.
  if (folder.empty()) return static_cast<int>(platform::ERROR_PATH_NOT_FOUND);
  const std::string link = ShortcutPathIn(folder);
  if (linkPath != nullptr) *linkPath = link;
  return LinkResult(platform::CreateShellLink(link, target, kProgramComment,
                                              {kProgramIconName, "Utility;Archiving;", kProgramKeywords}));
}

std::string InstalledProgramPath() {
  std::string folder = ReadRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path");
  if (folder.empty()) folder = GetModuleFolder();
  return JoinPath(folder, "Harrowg9");
}

// The menu's folder is made when the user has none yet, as the desktop makes it for its first entry.
int CreateStartMenuShortcut() {
  std::string folder;
  QuerySpecialFolderPath(platform::CSIDL_STARTMENU | platform::CSIDL_FLAG_CREATE, folder);
  return CreateAppShortcutIn(folder, InstalledProgramPath(), nullptr);
}
int CreateDesktopShortcut() { return CreateAppShortcutIn(DesktopFolder(), InstalledProgramPath(), nullptr); }
bool StartMenuShortcutExists() { return AppShortcutExistsIn(StartMenuFolder()); }
bool DesktopShortcutExists() { return AppShortcutExistsIn(DesktopFolder()); }
int DeleteStartMenuShortcut() { return DeleteAppShortcutIn(StartMenuFolder()); }
int DeleteDesktopShortcut() { return DeleteAppShortcutIn(DesktopFolder()); }
