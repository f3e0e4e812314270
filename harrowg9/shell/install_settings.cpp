#include "harrowg9/shell/install_settings.h"

#include <array>

#include "common/file_types.h"
#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/registry_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/scheduling/scheduler_links.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/registry/app_profile.h"
#include "platform/registry/registry.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kSettingsSetAsideText = 48613;

struct FolderDefault {
  const Setting& setting;
  const char* folderName;
};
// Task scripts with their codes and passwords, backups, catalogs, logs and staging copies: each
// folder the program makes for them is private to the user.
constexpr std::array<FolderDefault, 5> kFolderDefaults = {{
    {settings::kBackupSetPath, "Backup Sets"},
    {settings::kBackupFolderPath, "MyBackup"},
    {settings::kScriptFolderPath, "Scripts"},
    {settings::kLogFolderPath, "Logs"},
    {settings::kTempPath, "Temp"},
}};

int WriteFolderSettings(const std::string& dataFolder) {
  int written = 1;
  for (const FolderDefault& folder : kFolderDefaults) {
    std::string path = ReadSettingText(folder.setting);
    if (path.empty()) {
      path = JoinPath(dataFolder, folder.folderName);
      if (!WriteSettingText(folder.setting, path)) written = 0;
    }
    if (!CreatePrivateDirectoryTree(path)) written = 0;
  }
  return written;
}

std::string UserDataFolder() { return platform::ToWindowsPath(platform::UserDataDir()); }

}  // namespace

int WriteInstallSettings(const InstallLayout& layout) {
  platform::SetRegistryKey("Brindlecot");
  platform::SetProfileName("Harrowgleam\\9.00");
  WriteRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path", layout.programFolder);
  int written = WriteFolderSettings(layout.dataFolder);
  RegisterFileExtensions();
  RegisterFileTypeClass();
  const std::string schedulerPath = JoinPath(layout.programFolder, "hgmsche9.exe");
  WriteRegistryString(platform::HKEY_CURRENT_USER, kSchedulerRunKey, kSchedulerRunValueName,
                      "\"" + schedulerPath + "\" -s");
  WriteSetting(settings::kAutoScheduler, 1);
  // The desktop starts programs at logon from its autostart folder, not from the Run value.
  if (!WriteSchedulerAutostart(JoinPath(layout.programFolder, "hgmSche"))) written = 0;
  return written;
}

std::vector<std::string> RebuildDamagedSettings() {
  // The first read of the user's settings is what sets a damaged file of them aside.
  ReadSettingText(settings::kBackupSetPath);
  std::vector<std::string> notices;
  for (const platform::SetAsideHive& hive : platform::TakeSetAsideHives())
    notices.push_back(FormatResourceString(kSettingsSetAsideText, hive.hivePath.c_str(), hive.setAsidePath.c_str()));
  if (!notices.empty()) WriteFolderSettings(UserDataFolder());
  return notices;
}

}  // namespace harrowg9
