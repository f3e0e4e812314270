/*
 * Opens the local help page through the shell and falls back to a log line and a message box with
 * the same text.
 */
#include "falkwren/gui/help_page.h"

#include <string>

#include <unistd.h>

#include "platform/base/path_map.h"
#include "platform/process/program_map.h"
#include "platform/process/shell_execute.h"
#include "platform/ui/host_log.h"
#include "platform/ui/prompter.h"

namespace falkwren {

// The page lies beside the programs, among which the disc writer runs.
void OpenHelpPage(platform::HWND owner) {
  const std::string page = platform::RunningProgramFolder() + "/hgm.html";
  // The file is tested first, so the shell is not asked to open an unreadable page; either failure
  // leads to the message below.
  if (access(page.c_str(), R_OK) == 0 && platform::ShellExecute(owner, "open", platform::ToWindowsPath(page))) return;
  const std::string text = "Cannot open the help " + page;
  platform::WriteHostLog(text);
  platform::MessageBox(owner, text, "Harrowgleam", platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace falkwren
