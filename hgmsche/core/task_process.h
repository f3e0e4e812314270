#pragma once
// The processes the runner starts for tasks: always the main program, with the task's
// parameters, as the scheduler's user or (system scheduler) as the task's owner. The runner
// reaches them through TaskLauncher, so its scenarios can run without real processes.
#include <memory>
#include <string>

#include "platform/base/win_types.h"
#include "platform/process/process.h"

namespace hgmsche {

// Command lines and working folders longer than this are refused, not cut.
inline constexpr std::size_t kMaxCommandLine = 1000;

// The main program beside the scheduler, in Windows form.
std::string GetMainProgramPath();

// Starts "\"program\" parameters" in the folder (the scheduler's own when empty), as the named
// user when runAsUser is not empty, under the resource limits a login of that user gets. Its
// output and errors go to its owner's log: that user's own log of the system scheduler
// (UserLogPath), else the scheduler's log. Null with the error:
// ERROR_FILENAME_EXCED_RANGE for a command line or folder over 1000 characters,
// ERROR_ACCESS_DENIED when the user is unknown or is the superuser (another user's task never
// runs as root) or their log cannot be written safely, or why the process could not start.
std::unique_ptr<platform::Process> StartProcess(const std::string& program, const std::string& parameters,
                                                const std::string& folder, const std::string& runAsUser,
                                                platform::DWORD& error);
// Asks the process to end as closing its window would; it is never killed.
void CloseProcessWindows(platform::Process& process);
// STILL_ACTIVE while it runs; its exit status once it has ended (and it is reaped then).
platform::DWORD GetProcessExitCode(platform::Process& process);

// The runner's view of one started task.
class TaskProcess {
 public:
  virtual ~TaskProcess() = default;
  // STILL_ACTIVE while it runs, else its exit status.
  virtual platform::DWORD ExitCode() = 0;
  // The signal that ended it; 0 when it exited by itself or still runs.
  virtual int TerminationSignal() = 0;
  virtual void Close() = 0;
};

class TaskLauncher {
 public:
  virtual ~TaskLauncher() = default;
  // As StartProcess.
  virtual std::unique_ptr<TaskProcess> Start(const std::string& program, const std::string& parameters,
                                             const std::string& folder, const std::string& runAsUser,
                                             platform::DWORD& error) = 0;
};

// Real processes.
class ProcessLauncher : public TaskLauncher {
 public:
  std::unique_ptr<TaskProcess> Start(const std::string& program, const std::string& parameters,
                                     const std::string& folder, const std::string& runAsUser,
                                     platform::DWORD& error) override;
};

}  // namespace hgmsche
