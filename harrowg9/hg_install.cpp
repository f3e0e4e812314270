// The install step's helper, run by scripts/install.sh from the folder it installed the programs
// to: writes the registry values, folders, file types and scheduler start the main program
// expects of an installation, and the scheduler's tray icons in the user's icon theme. Its data
// folders lie in the user's data folder. Machine-wide values need a user who may write the
// machine's store; each one that could not be written is named.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/file_types.h"
#include "common/registry_helpers.h"
#include "common/stored_file_writer.h"
#include "harrowg9/shell/install_settings.h"
#include "platform/base/display_path.h"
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

// The icons in the "icons" folder beside this program go to the user's hicolor theme as scalable
// icons named after their files, where the desktop's panel looks them up. False when one could not
// be written.
bool InstallThemeIcons(const std::string& programFolder) {
  const std::filesystem::path source = programFolder + "/icons";
  const std::filesystem::path target = platform::XdgDataHome() + "/icons/hicolor/scalable/apps";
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

}  // namespace

int main() {
  harrowg9::InstallLayout layout;
  layout.programFolder = platform::ToWindowsPath(platform::RunningProgramFolder());
  layout.dataFolder = platform::ToWindowsPath(platform::UserDataDir());
  const int written = harrowg9::WriteInstallSettings(layout);
  RegisterDiscWriter(platform::RunningProgramFolder());
  InstallThemeIcons(platform::RunningProgramFolder());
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
