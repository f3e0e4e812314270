#include "harrowg9/shell/install_settings.h"

#include <array>

#include "common/file_types.h"
#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/registry_helpers.h"
#include "common/stored_file_writer.h"
#include "platform/base/path_map.h"
#include "platform/process/shell_special_folders.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

struct FolderDefault {
  const char* key;
  const char* folderName;
};
constexpr std::array<FolderDefault, 5> kFolderDefaults = {{
    {"Backup Set Path", "Backup Sets"},
    {"Backup Folder Path", "MyBackup"},
    {"Script Folder Path", "Scripts"},
    {"Log Folder Path", "Logs"},
    {"Temp Path", "Temp"},
}};

int WriteFolderSettings(const std::string& dataFolder) {
  int written = 1;
  for (const FolderDefault& folder : kFolderDefaults) {
    std::string path = platform::GetProfileString("Configuration", folder.key, "");
    if (path.empty()) {
      path = JoinPath(dataFolder, folder.folderName);
      if (!platform::WriteProfileString("Configuration", folder.key, path.c_str())) written = 0;
    }
    if (!CreateDirectoryTree(path)) written = 0;
  }
  return written;
}

// The desktop starts programs at logon from its autostart folder, not from the Run value.
int WriteSchedulerAutostart(const std::string& schedulerPath) {
  std::string folder;
  if (!platform::SHGetSpecialFolderPath(0, folder, platform::CSIDL_STARTUP, platform::TRUE)) return 0;
  const std::string entry =
      "[Desktop Entry]\nType=Application\nName=Harrowgleam 9 Scheduler\nExec=\"" + platform::ToPosixPath(schedulerPath) +
      "\" -s\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n";
  return WriteStoredFile(JoinPath(folder, kSchedulerAutostartFile), entry) ? 1 : 0;
}

}  // namespace

int WriteInstallSettings(const InstallLayout& layout) {
  platform::SetRegistryKey("Brindlecot");
  platform::SetProfileName("Harrowgleam\\9.00");
  WriteRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path", layout.programFolder);
  int written = WriteFolderSettings(layout.dataFolder);
  RegisterFileExtensions();
  RegisterFileTypeClass();
  const std::string schedulerPath = JoinPath(layout.programFolder, "hgmsche9.exe");
  WriteRegistryString(platform::HKEY_CURRENT_USER, kRunKey, kSchedulerRunValue, "\"" + schedulerPath + "\" -s");
  platform::WriteProfileInt("Scheduler", "Auto Scheduler", 1);
  if (!WriteSchedulerAutostart(JoinPath(layout.programFolder, "hgmSche"))) written = 0;
  return written;
}

}  // namespace harrowg9
