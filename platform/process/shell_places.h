#pragma once
// The places a folder chooser lists first, as the desktop's own chooser does: the home and the
// user's folders in it (desktop, documents, downloads, music, pictures, videos) that exist, then
// "/" and every other mounted volume of the drive table by its label and mount point. Paths are
// in the Windows form the system works with; no name shows a drive letter.
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {

enum class ShellPlaceKind { Home, Folder, Volume };

struct ShellPlace {
  std::string name;
  std::string path;  // Windows form
  ShellPlaceKind kind = ShellPlaceKind::Folder;
  UINT driveType = 0;  // volumes: DRIVE_FIXED for "/", else the volume's type
};

std::vector<ShellPlace> FolderChooserPlaces();

}  // namespace platform
