#pragma once
// Where things are: the shell's special folders, the desktop and Start menu, the program's
// own folder, the trash's name and the names the shell shows for paths.
#include <string>
#include <string_view>

// The Windows-form path of a special folder (CSIDL_* of platform/process/shell_special_folders.h);
// 1 when the folder exists, 0 otherwise.
int QuerySpecialFolderPath(int folderId, std::string& path);
// The same as a text; empty on failure.
std::string GetSpecialFolderPathString(int folderId);

std::string GetRecycleBinDisplayName();
int GetDesktopFolderPath(std::string& path);
int GetStartMenuFolderPath(std::string& path);

// The folder of the running program, without a trailing "\".
std::string GetModuleFolder();
// The name the shell shows for a path: its last component, or a root as it stands.
std::string GetDisplayNameText(std::string_view path);
