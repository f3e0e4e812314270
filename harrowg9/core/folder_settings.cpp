#include "harrowg9/core/folder_settings.h"

#include <array>
#include <string>

#include "common/drives.h"
#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/registry_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/core/process_state.h"
#include "platform/base/temp_names.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr const char* kSection = "Configuration";

struct FolderKey {
  ProcessFolder folder;
  const char* key;
};
constexpr std::array<FolderKey, 5> kFolderKeys = {{
    {ProcessFolder::BackupSetPath, "Backup Set Path"},
    {ProcessFolder::BackupFolderPath, "Backup Folder Path"},
    {ProcessFolder::ScriptFolderPath, "Script Folder Path"},
    {ProcessFolder::LogFolderPath, "Log Folder Path"},
    {ProcessFolder::TempPath, "Temp Path"},
}};

constexpr platform::UINT kNotInstalledText = 65321;
constexpr platform::UINT kMyBackupText = 47935;
constexpr platform::UINT kApplicationTitle = 57344;

void StoreAndMirror(ProcessFolder folder, const char* key, const std::string& path) {
  SetProcessFolder(folder, path);
  platform::WriteProfileString(kSection, key, path.c_str());
  WriteProductMachineString(UserName, key, path);
}

int LoadServiceChildFolders() {
  for (const FolderKey& entry : kFolderKeys)
    SetProcessFolder(entry.folder, GetProductMachineString(UserName, entry.key, ""));
  return 1;
}

}  // namespace

int LoadFolderSettings() {
  if (ServiceChildFlag) return LoadServiceChildFolders();
  for (const FolderKey& entry : kFolderKeys)
    SetProcessFolder(entry.folder, platform::GetProfileString(kSection, entry.key, ""));
  if (GetProcessFolder(ProcessFolder::BackupSetPath).empty()) {
    // Nobody answers a box in an unattended start; the start-up logs the failure instead.
    if (!UnattendedFlag)
      platform::MessageBox(0, LoadResString(kNotInstalledText), LoadResString(kApplicationTitle),
                           platform::MB_OK | platform::MB_ICONERROR);
    return 0;
  }
  if (GetProcessFolder(ProcessFolder::BackupFolderPath).empty()) {
    const std::string path = JoinPath(std::string(1, ChooseDefaultBackupDrive()) + ":\\", LoadResString(kMyBackupText));
    StoreAndMirror(ProcessFolder::BackupFolderPath, "Backup Folder Path", path);
    CreateDirectoryTree(path);
  }
  if (GetProcessFolder(ProcessFolder::TempPath).empty()) {
    std::string path = platform::GetTempPath();
    if (path.size() > 1 && path.back() == '\\') path.pop_back();
    StoreAndMirror(ProcessFolder::TempPath, "Temp Path", path);
  }
  if (platform::GetProfileInt("Init", "9.0", 0) == 0) {
    FirstRunFlag = 1;
    platform::WriteProfileInt("Init", "9.0", 1);
  }
  for (const FolderKey& entry : kFolderKeys)
    if (GetProductMachineString(UserName, entry.key, "").empty())
      WriteProductMachineString(UserName, entry.key, GetProcessFolder(entry.folder));
  return 1;
}

}  // namespace harrowg9
