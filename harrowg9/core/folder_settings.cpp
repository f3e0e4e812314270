#include "harrowg9/core/folder_settings.h"

#include <array>
#include <string>

#include "common/drives.h"
#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/registry_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/core/core_settings.h"
#include "harrowg9/core/process_state.h"
#include "platform/base/temp_names.h"
#include "platform/process/user_info.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

struct FolderKey {
  ProcessFolder folder;
  const Setting& setting;
};
constexpr std::array<FolderKey, 5> kFolderKeys = {{
    {ProcessFolder::BackupSetPath, settings::kBackupSetPath},
    {ProcessFolder::BackupFolderPath, settings::kBackupFolderPath},
    {ProcessFolder::ScriptFolderPath, settings::kScriptFolderPath},
    {ProcessFolder::LogFolderPath, settings::kLogFolderPath},
    {ProcessFolder::TempPath, settings::kTempPath},
}};

constexpr platform::UINT kNotInstalledText = 65321;
constexpr platform::UINT kMyBackupText = 47935;

void StoreAndMirror(ProcessFolder folder, const Setting& setting, const std::string& path) {
  SetProcessFolder(folder, path);
  WriteSettingText(setting, path);
  WriteProductMachineString(UserName, setting.key, path);
}

// The per-user mirror under HKLM is written only by a start of the user's that may write the
// machine's store; a child that runs as that user (the system scheduler starts it so, with the
// user's HOME) falls back to the user's own settings for what the mirror lacks.
int LoadServiceChildFolders() {
  std::string runningUser;
  platform::GetUserName(runningUser);
  const bool runsAsTheUser = runningUser == UserName;
  for (const FolderKey& entry : kFolderKeys) {
    std::string path = GetProductMachineString(UserName, entry.setting.key, "");
    if (path.empty() && runsAsTheUser) path = ReadSettingText(entry.setting);
    SetProcessFolder(entry.folder, path);
  }
  return 1;
}

}  // namespace

int LoadFolderSettings() {
  if (ServiceChildFlag) return LoadServiceChildFolders();
  for (const FolderKey& entry : kFolderKeys) SetProcessFolder(entry.folder, ReadSettingText(entry.setting));
  if (GetProcessFolder(ProcessFolder::BackupSetPath).empty()) {
    // Nobody answers a box in an unattended start; the start-up logs the failure instead.
    if (!UnattendedFlag)
      platform::MessageBox(0, LoadResString(kNotInstalledText), LoadResString(kApplicationTitle),
                           platform::MB_OK | platform::MB_ICONERROR);
    return 0;
  }
  if (GetProcessFolder(ProcessFolder::BackupFolderPath).empty()) {
    const std::string path = JoinPath(std::string(1, ChooseDefaultBackupDrive()) + ":\\", LoadResString(kMyBackupText));
    StoreAndMirror(ProcessFolder::BackupFolderPath, settings::kBackupFolderPath, path);
    CreatePrivateDirectoryTree(path);
  }
  if (GetProcessFolder(ProcessFolder::TempPath).empty()) {
    std::string path = platform::GetTempPath();
    if (path.size() > 1 && path.back() == '\\') path.pop_back();
    StoreAndMirror(ProcessFolder::TempPath, settings::kTempPath, path);
  }
  if (ReadSetting(settings::kInit90) == 0) {
    FirstRunFlag = 1;
    WriteSetting(settings::kInit90, 1);
  }
  for (const FolderKey& entry : kFolderKeys)
    if (GetProductMachineString(UserName, entry.setting.key, "").empty())
      WriteProductMachineString(UserName, entry.setting.key, GetProcessFolder(entry.folder));
  return 1;
}

}  // namespace harrowg9
