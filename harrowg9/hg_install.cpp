// The install step's helper, run by scripts/install.sh from the folder it installed the programs
// to: writes the registry values, folders, file types and scheduler start the main program
// expects of an installation. Its data folders lie in the user's data folder.
#include <cstdio>

#include "harrowg9/shell/install_settings.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/process/program_map.h"

int main() {
  harrowg9::InstallLayout layout;
  layout.programFolder = platform::ToWindowsPath(platform::RunningProgramFolder());
  layout.dataFolder = platform::ToWindowsPath(platform::UserDataDir());
  if (!harrowg9::WriteInstallSettings(layout)) {
    std::fprintf(stderr, "hg-install: some settings could not be written\n");
    return 1;
  }
  std::printf("Installed Path: %s\nData folders under: %s\n", layout.programFolder.c_str(), layout.dataFolder.c_str());
  return 0;
}
