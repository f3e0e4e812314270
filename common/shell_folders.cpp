/*
 * Turns platform lookups into the path texts callers use. The special-folder getters share
 * QuerySpecialFolderPath, while the module folder and display name are trimmed as plain text with
 * care for roots.
 */
#include "common/shell_folders.h"

#include "common/path_helpers.h"
#include "platform/base/path_map.h"
#include "platform/process/program_map.h"
#include "platform/process/shell_special_folders.h"
#include "platform/process/shell_trash.h"

int QuerySpecialFolderPath(int folderId, std::string& path) {
  return platform::SHGetSpecialFolderPath(0, path, folderId, platform::FALSE) ? 1 : 0;
}

std::string GetSpecialFolderPathString(int folderId) {
  std::string path;
  return QuerySpecialFolderPath(folderId, path) ? path : std::string();
}

std::string GetRecycleBinDisplayName() { return platform::RecycleBinDisplayName(); }

int GetDesktopFolderPath(std::string& path) {
  return QuerySpecialFolderPath(platform::CSIDL_DESKTOPDIRECTORY, path);
}

int GetStartMenuFolderPath(std::string& path) { return QuerySpecialFolderPath(platform::CSIDL_STARTMENU, path); }

std::string GetModuleFolder() {
  std::string folder = platform::ToWindowsPath(platform::RunningProgramFolder());
  // "C:\" keeps its backslash, because "C:" alone means the current directory of that drive.
  const bool isRoot = folder.size() == 3 && folder[1] == ':';
  if (!isRoot && !folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

std::string GetDisplayNameText(std::string_view path) {
  std::string trimmed(path);
  while (trimmed.size() > 3 && trimmed.back() == '\\') trimmed.pop_back();
  const std::string name = GetFileNamePart(trimmed);
  // In "\\server\share" the first backslash from index 2 is also the last, so the whole text is
  // returned; "\\server\share\docs" has a later one and gives "docs".
  const bool isShareRoot = trimmed.starts_with("\\\\") && trimmed.find('\\', 2) == trimmed.rfind('\\');
  return name.empty() || isShareRoot ? trimmed : name;
}
