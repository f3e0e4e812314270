#pragma once
// Child processes: started from a Windows command line (command_line.h) whose program is found
// through the program map (program_map.h), optionally with pipes for input, output and errors
// and a working folder; waited for with a time-out like any kernel object; ended by force.
// Streams without a pipe are the caller's own, or a log file given for them. A child gets no
// other descriptor of ours, whether or not it was opened close-on-exec. A process may be
// started as another user (a service starting a task on a user's behalf).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/base/win_types.h"
#include "platform/kernel/named_objects.h"
#include "platform/process/login_limits.h"
#include "platform/process/user_info.h"

namespace platform {

// The exit code of a process that is still running.
constexpr DWORD STILL_ACTIVE = 259;

struct ProcessStartInfo {
  std::string commandLine;    // Windows form; the first argument names the program
  std::string workingFolder;  // Windows or POSIX form; empty: the caller's
  bool pipeInput = false;
  bool pipeOutput = false;
  bool pipeErrors = false;
  bool hidden = false;        // accepted; programs here show no first window on request
  // When not empty, a log (POSIX path) for the streams without a pipe instead of the caller's:
  // output and errors are appended to it, input is empty. Opened as AppendToFile opens a file, or
  // for a child run as another user as AppendToFileOfUser does (made that user's); a log that
  // cannot be opened so fails the start.
  std::string outputLog;
  // Runs the program as this user (its groups, group and user id) with the user's HOME, USER
  // and LOGNAME, and without the starter's XDG folders (runtime, config, data, cache), so that
  // it uses the user's own. Only the superuser may give one;
  // otherwise the start fails with ERROR_ACCESS_DENIED.
  std::optional<UserIdentity> runAs;
  // With runAs: the resource limits the program runs under (login_limits.h), set before the
  // user is taken on; one that cannot be set fails the start.
  std::vector<ResourceLimit> limits;
};

class Process : public KernelObject {
 public:
  // Null with the last error set: ERROR_FILE_NOT_FOUND when the program does not exist,
  // ERROR_DIRECTORY for a working folder that is not one, ERROR_INVALID_PARAMETER for an empty
  // command line, ERROR_ACCESS_DENIED when the identity to run as cannot be taken, or what the
  // system reports.
  static std::unique_ptr<Process> Start(const ProcessStartInfo& info);

  ~Process() override;

  // WAIT_OBJECT_0 once the process has ended, WAIT_TIMEOUT before.
  DWORD Wait(DWORD milliseconds) override;

  // The exit code once ended (a process ended by a signal: 128 + the signal; one ended by
  // Terminate: the code given there), STILL_ACTIVE before.
  DWORD ExitCode() const { return exitCode_; }

  // The signal that ended the process; 0 while it runs or when it exited by itself.
  int TerminationSignal() const { return signal_; }

  // Asks the process to end (SIGTERM), as closing its main window would: programs here end
  // their loop on it and leave through their normal exit. FALSE with ERROR_ACCESS_DENIED when
  // it has already ended.
  BOOL AskToClose();

  // Ends the process at once; its exit code becomes `exitCode`. FALSE with
  // ERROR_ACCESS_DENIED when it has already ended.
  BOOL Terminate(DWORD exitCode);

  pid_t Id() const { return pid_; }

  // With a pipe for input: writes all of `input`, then closes the input; meanwhile reads the
  // output and error pipes there are until both end (so neither side blocks on a full pipe),
  // then waits for the process to end. False with the last error set when a pipe fails; a
  // process that stops reading its input early is not a failure.
  bool Communicate(std::string_view input, std::string* output, std::string* errors);

  // Closes our end of the input pipe, so the process reads end of file.
  void CloseInput();

 private:
  Process(pid_t pid, int pidFd, int input, int output, int errors);
  void Reaped(int status);
  // FALSE with ERROR_ACCESS_DENIED once the process has ended.
  BOOL SignalWhileRunning(int signal);

  pid_t pid_;
  int pidFd_;
  int input_;
  int output_;
  int errors_;
  bool reaped_ = false;
  bool terminated_ = false;
  DWORD terminateCode_ = 0;
  DWORD exitCode_ = STILL_ACTIVE;
  int signal_ = 0;
};

// The id of the calling process.
DWORD GetCurrentProcessId();

}  // namespace platform
