// The install step's helper, run by scripts/install.sh from the folder it installed the programs
// to: writes the registry values, folders, file types and scheduler start the main program
// expects of an installation, the program's menu entry, and the program's and the scheduler's
// icons in the icon theme. Its data folders lie in the user's data folder. Machine-wide values
// need a user who may write the machine's store; each one that could not be written is named.
//   hg-install [--share FOLDER]
// With a share folder (a machine-wide install, "/usr/local/share") the menu entry and the icons go
// below it for every user; else into the user's own data folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/app_shortcuts.h"
#include "common/file_types.h"
#include "common/registry_helpers.h"
#include "common/stored_file_writer.h"
#include "harrowg9/shell/install_settings.h"
#include "platform/base/display_path.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/com/com_types.h"
#include "platform/process/module_loader.h"
#include "platform/process/program_map.h"
#include "platform/process/shell_user_dirs.h"

namespace {

// The machine-wide values as the install wrote them; those that do not read so were refused.
std::vector<std::string> UnwrittenMachineValues(const harrowg9::InstallLayout& layout) {
  std::vector<std::string> unwritten;
  if (ReadRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path") != layout.programFolder)
    unwritten.push_back(std::string("HKEY_LOCAL_MACHINE\\") + kProductKey + " \"Installed Path\"");
  if (!AreFileTypesRegistered())
    unwritten.push_back(std::string("HKEY_CLASSES_ROOT \".hgs\" and \".hgz\" (class \"") + kFileTypeClass + "\")");
  return unwritten;
}

// The disc writer server installed beside this program registers its own class. True when there
// is none to register.
bool RegisterDiscWriter(const std::string& programFolder) {
  const std::string path = programFolder + "/falkwren.so";
  if (!std::filesystem::exists(path)) return true;
  platform::HMODULE server = platform::LoadLibrary(path);
  auto registerServer =
      server ? reinterpret_cast<platform::DllRegisterServerFunction>(platform::GetProcAddress(server, "DllRegisterServer"))
             : nullptr;
  const platform::HRESULT result = registerServer ? registerServer() : platform::E_FAIL;
  if (result != platform::S_OK)
    std::fprintf(stderr, "hg-install: the disc writer %s could not be registered (0x%08x; it needs root)\n", path.c_str(),
                 static_cast<unsigned>(result));
  return result == platform::S_OK;
}

// The icons in the "icons" folder beside this program go to the hicolor theme below the share
// folder as scalable icons named after their files, where the desktop's menu and panel look them
// up. False when one could not be written.
bool InstallThemeIcons(const std::string& programFolder, const std::string& shareFolder) {
  const std::filesystem::path source = programFolder + "/icons";
  const std::filesystem::path target = shareFolder + "/icons/hicolor/scalable/apps";
  std::error_code error;
  if (!std::filesystem::is_directory(source, error)) return true;
  if (!platform::EnsureFolder(target.string())) {
    std::fprintf(stderr, "hg-install: the icon folder %s could not be made\n", target.c_str());
    return false;
  }
  bool installed = true;
  for (const auto& entry : std::filesystem::directory_iterator(source, error)) {
    if (entry.path().extension() != ".svg") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::filesystem::path icon = target / entry.path().filename();
    if (!file || !WriteStoredFile(icon.string(), bytes)) {
      std::fprintf(stderr, "hg-install: the icon %s could not be written\n", icon.c_str());
      installed = false;
    }
  }
  return installed;
}

// The program's entry in the desktop's application menu, in the share folder's applications
// folder: the user's own is the Start menu "Toggle Start Menu Icon" adds to and removes from.
bool InstallMenuEntry(const std::string& shareFolder) {
  const std::string folder = shareFolder + "/applications";
  const int result = platform::EnsureFolder(folder)
                         ? CreateAppShortcutIn(platform::ToWindowsPath(folder), InstalledProgramPath(), nullptr)
                         : static_cast<int>(platform::ERROR_PATH_NOT_FOUND);
  if (result != 0) std::fprintf(stderr, "hg-install: the menu entry could not be made in %s (error %d)\n", folder.c_str(), result);
  return result == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string shareFolder = platform::XdgDataHome();
  if (argc == 3 && std::string_view(argv[1]) == "--share") {
    shareFolder = argv[2];
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: hg-install [--share FOLDER]\n");
    return 2;
  }
  harrowg9::InstallLayout layout;
  layout.programFolder = platform::ToWindowsPath(platform::RunningProgramFolder());
  layout.dataFolder = platform::ToWindowsPath(platform::UserDataDir());
  const int written = harrowg9::WriteInstallSettings(layout);
  RegisterDiscWriter(platform::RunningProgramFolder());
  InstallThemeIcons(platform::RunningProgramFolder(), shareFolder);
  InstallMenuEntry(shareFolder);
  for (const std::string& value : UnwrittenMachineValues(layout))
    std::fprintf(stderr, "hg-install: the machine-wide value %s could not be written (it needs root)\n", value.c_str());
  if (!written) {
    std::fprintf(stderr, "hg-install: some settings could not be written\n");
    return 1;
  }
  std::printf("Installed Path: %s\nData folders under: %s\n", platform::ToDisplayPath(layout.programFolder).c_str(),
              platform::ToDisplayPath(layout.dataFolder).c_str());
  return 0;
}
