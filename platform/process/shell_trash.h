#pragma once
// The desktop's trash (the freedesktop.org layout): a trashed item moves to <trash>/files and
// gets <trash>/info/<name>.trashinfo with its original path and deletion date, so file managers
// can show and restore it. Items on the home file system go to $XDG_DATA_HOME/Trash; items on
// other mounts go to that mount's $topdir/.Trash/$uid or $topdir/.Trash-$uid. Under a state
// root nothing outside the root is used as a trash or trashed.
#include <string>

#include "platform/base/win_types.h"

namespace platform {

// Moves a file or folder (POSIX path) to the trash. FALSE with the last error set when it stays
// where it was: missing, a folder that holds the trash itself, or no trash on its mount.
BOOL MoveToTrash(const std::string& posixPath);

// The home trash folder ($XDG_DATA_HOME/Trash, or <state root>/Trash when that lies outside
// the root).
std::string HomeTrashFolder();

// The name the desktop shows for the trash.
std::string RecycleBinDisplayName();

}  // namespace platform
