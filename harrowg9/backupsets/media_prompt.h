#pragma once
// The catalog commands' question for a backup that is not where its catalog says: on a disc
// or a removable medium (by the path's drive, or failing that by the task's targets) the user
// inserts the medium, or picks another drive, until the path is there.
#include <string>

#include "harrowg9/tasks/task_script_info.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

enum class MediaWait {
  kFound,
  kCancelled,    // the user stopped; nothing more is said
  kUnreachable,  // no medium to ask for: the command reports the missing path
};

// Asks until `path` exists as `kind` (PATH_FILE or PATH_FOLDER). "Change Drive" is offered only
// for a path with a drive letter, and the chosen drive's letter replaces it in `path`. With
// `driveDialogForRemovable`, a removable drive gets the drive dialog at once.
MediaWait WaitForBackupMedia(platform::HWND owner, const TaskScriptInfo& summary, std::string& path, int kind,
                             bool driveDialogForRemovable = false);

}  // namespace harrowg9
