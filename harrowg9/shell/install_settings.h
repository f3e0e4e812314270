#pragma once
// What an installation leaves behind for the main program: HKLM "Installed Path", the profile's
// five folder settings (folders under the user's data folder, made), the file types ".hgs" and
// ".hgz", and the user scheduler's start at logon (the Run value and the desktop's autostart
// entry). Settings the user already has are kept, so installing again changes no choice.
#include <string>
#include <vector>

namespace harrowg9 {

struct InstallLayout {
  std::string programFolder;  // Windows form: where Harrowg9 and hgmsche9 lie
  std::string dataFolder;     // Windows form: the parent of the program's data folders
};

// 1 when everything was written; 0 when a value or folder could not be (last error set).
int WriteInstallSettings(const InstallLayout& layout);

// The store sets a damaged settings file aside when it first reads it, keeping what could be
// read. The folder settings lost with it are written again as an installation writes them (the
// folders under the user's data folder), so this start and the later ones go on. One notice per
// file set aside, naming both places; none when nothing was damaged.
std::vector<std::string> RebuildDamagedSettings();

}  // namespace harrowg9
