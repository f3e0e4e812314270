/*
 * Joins the page's name straight onto the module folder, so that folder must end in its separator,
 * and asks the desktop to open only a path that is a file.
 */
#include "hgmsche/core/help_contents.h"

#include "common/path_queries.h"
#include "hgmsche/core/scheduler_folders.h"
#include "platform/base/last_error.h"
#include "platform/process/shell_execute.h"

namespace hgmsche {

std::string HelpFilePath() { return GetModuleFolder() + "hgm.html"; }

platform::BOOL OpenHelpContents() {
  const std::string path = HelpFilePath();
  if (GetPathKind(path) != PATH_FILE) {
    platform::SetLastError(platform::ERROR_FILE_NOT_FOUND);
    return platform::FALSE;
  }
  return platform::ShellExecute(0, "open", path);
}

}  // namespace hgmsche
