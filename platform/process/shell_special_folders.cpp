/*
 * Maps numeric folder ids to POSIX folders and, on request, creates them. SpecialFolderLocation
 * does the mapping without touching the folder itself; SHGetSpecialFolderPath builds on it, adding
 * creation, the check on disk and the Windows form. User folders come from the XDG lookups, common
 * ones from fixed system paths.
 */
#include "platform/process/shell_special_folders.h"

#include <sys/stat.h>

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/process/shell_user_dirs.h"

namespace platform {

namespace {

// Machine-wide folders; below the state root when one is set, so trial runs write none.
std::string MachineFolder(const std::string& posixPath) { return StateRoot() + posixPath; }

// Follows links, so a link to a folder counts as one.
bool IsFolder(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string SpecialFolderLocation(int csidl) {
  // The mask drops flag bits: 0x801A, creation flag included, is looked up as 0x1A, CSIDL_APPDATA.
  switch (csidl & CSIDL_FOLDER_MASK) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return UserDirFolder("DESKTOP");
    case CSIDL_PERSONAL: return UserDirFolder("DOCUMENTS");
    case CSIDL_MYPICTURES: return UserDirFolder("PICTURES");
    case CSIDL_MYMUSIC: return UserDirFolder("MUSIC");
    case CSIDL_MYVIDEO: return UserDirFolder("VIDEOS");
    case CSIDL_DOWNLOADS: return UserDirFolder("DOWNLOAD");
    case CSIDL_TEMPLATES: return UserDirFolder("TEMPLATES");
    case CSIDL_PROFILE: return HomeFolder();
    case CSIDL_APPDATA: return XdgConfigHome();
    case CSIDL_LOCAL_APPDATA: return XdgDataHome();
    case CSIDL_INTERNET_CACHE: return XdgCacheHome();
    case CSIDL_FONTS: return XdgDataHome() + "/fonts";
    case CSIDL_STARTMENU:
    case CSIDL_PROGRAMS: return XdgDataHome() + "/applications";
    case CSIDL_STARTUP: return XdgConfigHome() + "/autostart";
    case CSIDL_COMMON_APPDATA: return MachineFolder("/var/lib");
    case CSIDL_COMMON_STARTMENU:
    case CSIDL_COMMON_PROGRAMS: return MachineFolder("/usr/share/applications");
    case CSIDL_COMMON_STARTUP: return MachineFolder("/etc/xdg/autostart");
    case CSIDL_COMMON_TEMPLATES: return MachineFolder("/usr/share/templates");
    // Ids that have a constant but no case, such as CSIDL_WINDOWS, land here as well.
    default: return {};
  }
}

BOOL SHGetSpecialFolderPath(HWND, std::string& path, int csidl, BOOL create) {
  const std::string location = SpecialFolderLocation(csidl);
  if (location.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // Either the argument or the flag in the id asks for creation.
  if ((create || (csidl & CSIDL_FLAG_CREATE)) && !EnsureFolder(location, 0755)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Catches a folder that is missing when creation was not asked for, and a plain file in its
  // place.
  if (!IsFolder(location)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // Written on success alone; after a failure the caller's string is unchanged.
  path = ToWindowsPath(location);
  return TRUE;
}

}  // namespace platform
