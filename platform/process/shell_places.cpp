/*
 * Builds the list in display order: home, user folders, "/", then drives. Folders come from the
 * user directory settings and are checked on disk; drives come from the drive table and are
 * filtered by its flags.
 */
#include "platform/process/shell_places.h"

#include <algorithm>
#include <filesystem>

#include "platform/base/drive_table.h"
#include "platform/base/path_map.h"
#include "platform/process/shell_user_dirs.h"

namespace platform {

namespace {

constexpr const char* kUserFolderKeys[] = {"DESKTOP", "DOCUMENTS", "DOWNLOAD", "MUSIC", "PICTURES", "VIDEOS"};

bool FolderExists(const std::string& posixPath) {
  std::error_code error;
  // The error_code overload reports an unreadable path as false instead of throwing.
  return std::filesystem::is_directory(posixPath, error);
}

}  // namespace

std::vector<ShellPlace> FolderChooserPlaces() {
  std::vector<ShellPlace> places;
  const std::string home = HomeFolder();
  if (FolderExists(home)) places.push_back({"Home", ToWindowsPath(home), ShellPlaceKind::Home});
  for (const char* key : kUserFolderKeys) {
    const std::string folder = UserDirFolder(key);
    // A user folder may be set to the home itself, which would list it twice.
    if (folder != home && FolderExists(folder))
      places.push_back({std::filesystem::path(folder).filename().string(), ToWindowsPath(folder)});
  }
  places.push_back({"/", ToWindowsPath("/"), ShellPlaceKind::Volume, DRIVE_FIXED});
  std::vector<DriveEntry> drives = ReadDriveTable();
  std::sort(drives.begin(), drives.end(), [](const DriveEntry& a, const DriveEntry& b) { return a.letter < b.letter; });
  // A volume away (a medium taken out, an empty optical drive) has no folder to show.
  for (const DriveEntry& drive : drives) {
    // "/" was added above, so its own table entry is skipped.
    if (!drive.letter || !drive.present || drive.root.empty() || drive.root == "/") continue;
    // Label "DATA" at /media/data shows as "DATA (/media/data)"; without a label the mount point
    // stands alone.
    places.push_back({drive.label.empty() ? drive.root : drive.label + " (" + drive.root + ")",
                      std::string(1, drive.letter) + ":\\", ShellPlaceKind::Volume, drive.type});
  }
  return places;
}

}  // namespace platform
