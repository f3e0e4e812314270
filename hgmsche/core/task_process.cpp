/*
 * Starts a program for a task and lets the runner watch it. ProcessLauncher hands the request to
 * StartProcess, which builds the command line, settles the user, limits and log, and starts the
 * process; the result is wrapped in a StartedProcess that owns it. Later calls go through that
 * wrapper to the free functions below.
 */
#include "hgmsche/core/task_process.h"

#include "hgmsche/core/scheduler_folders.h"
#include "hgmsche/core/scheduler_log.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/process/login_limits.h"
#include "platform/process/user_info.h"

namespace hgmsche {

namespace {

class StartedProcess : public TaskProcess {
 public:
  explicit StartedProcess(std::unique_ptr<platform::Process> process) : process_(std::move(process)) {}
  platform::DWORD ExitCode() override { return GetProcessExitCode(*process_); }
  // Polls first, so a signal that ended the process since the last call is seen.
  int TerminationSignal() override {
    GetProcessExitCode(*process_);
    return process_->TerminationSignal();
  }
  void Close() override { CloseProcessWindows(*process_); }

 private:
  std::unique_ptr<platform::Process> process_;
};

}  // namespace

std::string GetMainProgramPath() { return GetModuleFolder() + "Harrowg9.exe"; }

std::unique_ptr<platform::Process> StartProcess(const std::string& program, const std::string& parameters,
                                                const std::string& folder, const std::string& runAsUser,
                                                platform::DWORD& error) {
  platform::ProcessStartInfo info;
  info.commandLine = "\"" + program + "\" " + parameters;
  info.workingFolder = folder;
  // The length counts the two quotes and the blank: a 30-character program leaves room for 967
  // characters of parameters.
  if (info.commandLine.size() > kMaxCommandLine || folder.size() > kMaxCommandLine) {
    error = platform::ERROR_FILENAME_EXCED_RANGE;
    return nullptr;
  }
  if (!runAsUser.empty()) {
    platform::UserIdentity identity;
    if (!platform::LookUpUserIdentity(runAsUser, identity) || identity.uid == 0) {
      error = platform::ERROR_ACCESS_DENIED;
      return nullptr;
    }
    // The limits a login of the user gets, never the scheduler's own.
    info.limits = platform::LoginLimitsOf(identity);
    // Moved last, as the limits above are worked out from the identity and the move may leave it
    // empty.
    info.runAs = std::move(identity);
  }
  // What the program writes on its streams goes to its owner's log, never to ours.
  info.outputLog = runAsUser.empty() ? platform::ToPosixPath(SchedulerLogPath()) : WritableUserLogPath(runAsUser);
  // An empty path means the user's log cannot be written; the start is refused rather than its
  // output sent elsewhere.
  if (!runAsUser.empty() && info.outputLog.empty()) {
    error = platform::ERROR_ACCESS_DENIED;
    return nullptr;
  }
  auto process = platform::Process::Start(info);
  error = process ? platform::ERROR_SUCCESS : platform::GetLastError();
  return process;
}

void CloseProcessWindows(platform::Process& process) { process.AskToClose(); }

platform::DWORD GetProcessExitCode(platform::Process& process) {
  // Checking first brings the state up to date, so the code read next tells whether the process
  // has ended.
  process.Wait(0);
  return process.ExitCode();
}

std::unique_ptr<TaskProcess> ProcessLauncher::Start(const std::string& program, const std::string& parameters,
                                                    const std::string& folder, const std::string& runAsUser,
                                                    platform::DWORD& error) {
  auto process = StartProcess(program, parameters, folder, runAsUser, error);
  if (!process) return nullptr;
  return std::make_unique<StartedProcess>(std::move(process));
}

}  // namespace hgmsche
