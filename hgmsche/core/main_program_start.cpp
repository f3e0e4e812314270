#include "hgmsche/core/main_program_start.h"

#include <memory>
#include <thread>

#include "hgmsche/core/scheduler_messages.h"
#include "hgmsche/core/task_process.h"
#include "platform/base/path_map.h"
#include "platform/kernel/window_messages.h"
#include "platform/process/command_line.h"
#include "platform/process/process.h"
#include "platform/process/program_map.h"
#include "platform/process/shell_execute.h"

namespace hgmsche {

namespace {

// pkexec's own exit statuses: the password dialog was dismissed, or the user may not.
constexpr platform::DWORD kPkexecDismissed = 126;
constexpr platform::DWORD kPkexecNotAuthorized = 127;

}  // namespace

platform::BOOL OpenMainProgram(const std::vector<std::string>& parameters) {
  const std::string program = platform::ResolveProgram(GetMainProgramPath());
  if (program.empty()) return platform::FALSE;
  return platform::ShellExecute(0, "open", platform::ToWindowsPath(program), parameters);
}

platform::BOOL RunElevated(const std::string& file, const std::vector<std::string>& parameters,
                           const std::string& folder, platform::HWND notify) {
  const std::string program = platform::ResolveProgram(file);
  if (program.empty()) return platform::FALSE;
  platform::ProcessStartInfo start;
  start.commandLine = "pkexec " + platform::QuoteArgument(program);
  for (const std::string& parameter : parameters) start.commandLine += " " + platform::QuoteArgument(parameter);
  start.workingFolder = folder;
  std::unique_ptr<platform::Process> pkexec = platform::Process::Start(start);
  if (!pkexec) return platform::FALSE;
  // pkexec ends at once when the password is refused, else it becomes the program, which may run
  // for hours: the watch outlives this call and lets go of nothing the caller owns.
  std::thread([pkexec = std::move(pkexec), notify] {
    pkexec->Wait(platform::INFINITE);
    const platform::DWORD status = pkexec->ExitCode();
    if (notify && (status == kPkexecDismissed || status == kPkexecNotAuthorized))
      platform::PostMessage(notify, WM_SCHED_ELEVATION_REFUSED, status, 0);
  }).detach();
  return platform::TRUE;
}

}  // namespace hgmsche
