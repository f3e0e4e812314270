#include "platform/process/process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/base/file_append.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/process/command_line.h"
#include "platform/process/program_map.h"

extern char** environ;

namespace platform {

namespace {

constexpr std::size_t kPipeChunk = 65536;

// Processes whose handle was closed while they ran: reaped later, so they do not stay zombies.
std::mutex g_orphansLock;
std::vector<pid_t> g_orphans;

void SweepOrphans() {
  std::lock_guard guard(g_orphansLock);
  std::erase_if(g_orphans, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

struct Pipe {
  int read = -1;
  int write = -1;
  bool Open() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    read = ends[0];
    write = ends[1];
    return true;
  }
  void Close() {
    CloseFd(read);
    CloseFd(write);
  }
};

bool IsVariable(const char* entry, std::string_view name) {
  return std::strncmp(entry, name.data(), name.size()) == 0 && entry[name.size()] == '=';
}

// Our environment with the exact command line for the child's GetCommandLine; a child that runs
// as another user gets that user's home and names, and none of our folders (it finds its own
// runtime folder itself).
std::vector<std::string> ChildEnvironment(const std::string& commandLine, const std::optional<UserIdentity>& runAs) {
  std::vector<std::string_view> replaced{kCommandLineVariable};
  if (runAs)
    replaced.insert(replaced.end(), {"HOME", "USER", "LOGNAME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                     "XDG_CACHE_HOME"});
  std::vector<std::string> environment;
  for (char** entry = environ; entry && *entry; ++entry) {
    if (std::ranges::none_of(replaced, [&](std::string_view name) { return IsVariable(*entry, name); }))
      environment.emplace_back(*entry);
  }
  environment.push_back(std::string(kCommandLineVariable) + "=" + commandLine);
  if (runAs) {
    environment.push_back("HOME=" + runAs->home);
    environment.push_back("USER=" + runAs->name);
    environment.push_back("LOGNAME=" + runAs->name);
  }
  return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Writing to a pipe whose reader has gone raises SIGPIPE, which would end the whole program:
// held back on this thread while Communicate writes, and discarded afterwards.
class SigpipeHeldBack {
 public:
  SigpipeHeldBack() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~SigpipeHeldBack() {
    if (!wasPending_) {
      const timespec none{0, 0};
      sigtimedwait(&pipe_, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool wasPending_ = false;
};

// The streams and folder a child starts with.
struct ChildSetup {
  int input = -1;
  int output = -1;
  int errors = -1;
  std::string folder;
};

// A descriptor the child's streams are made from: never one of the three numbers they take, which
// a program that closed its own streams gets for a new file (the first dup2 would replace it).
int AboveStreams(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
}

// In a forked child: every descriptor beyond the three streams is closed when the program runs
// (the report pipe stays until then). Kernels before 5.11 have no close_range for it.
void CloseOthersOnExec() {
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  for (int fd = 3; fd < 65536; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// posix_spawn cannot change the user, so a child that runs as another one is forked. Our other
// threads may hold locks, so until it runs the program the child makes system calls only; what
// fails before that comes back through a pipe that the program's start closes. Returns 0 or the
// errno of the failure.
int SpawnAs(pid_t& pid, const UserIdentity& identity, const std::vector<ResourceLimit>& limits,
            const std::string& program, const ChildSetup& setup, char* const argv[], char* const envp[]) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  pid = fork();
  if (pid < 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    return error;
  }
  if (pid == 0) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &byDefault, nullptr);
    sigaction(SIGXFSZ, &byDefault, nullptr);
    CloseOthersOnExec();
    // Still privileged: a limit may be raised above ours as well as lowered.
    bool limited = true;
    for (const ResourceLimit& limit : limits) {
      const rlimit value{limit.soft, limit.hard};
      limited = limited && setrlimit(limit.resource, &value) == 0;
    }
    const bool ready = limited && (setup.input < 0 || dup2(setup.input, STDIN_FILENO) >= 0) &&
                       (setup.output < 0 || dup2(setup.output, STDOUT_FILENO) >= 0) &&
                       (setup.errors < 0 || dup2(setup.errors, STDERR_FILENO) >= 0) &&
                       setgroups(identity.groups.size(), identity.groups.data()) == 0 &&
                       setgid(identity.gid) == 0 && setuid(identity.uid) == 0 &&
                       (setup.folder.empty() || chdir(setup.folder.c_str()) == 0);
    if (ready) execve(program.c_str(), argv, envp);
    const int error = errno;
    [[maybe_unused]] const ssize_t reported = write(report[1], &error, sizeof error);
    _exit(127);
  }
  close(report[1]);
  int childError = 0;
  ssize_t got;
  do {
    got = read(report[0], &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got <= 0) return 0;
  waitpid(pid, nullptr, 0);
  return childError;
}

}  // namespace

std::unique_ptr<Process> Process::Start(const ProcessStartInfo& info) {
  SweepOrphans();
  std::vector<std::string> arguments = CommandLineToArgv(info.commandLine);
  if (arguments.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::error_code error;
  std::string program = ResolveProgram(arguments[0]);
  if (program.empty()) return nullptr;
  // The child changes folder before it runs the program.
  program = std::filesystem::absolute(program, error).string();

  std::string folder;
  if (!info.workingFolder.empty()) {
    folder = ToPosixPath(info.workingFolder);
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
      SetLastError(ERROR_DIRECTORY);
      return nullptr;
    }
  }

  Pipe input, output, errors;
  if ((info.pipeInput && !input.Open()) || (info.pipeOutput && !output.Open()) ||
      (info.pipeErrors && !errors.Open())) {
    SetLastErrorFromErrno(errno);
    input.Close();
    output.Close();
    errors.Close();
    return nullptr;
  }

  // The streams without a pipe: the caller's own, or the log given and no input.
  int log = -1;
  int nothing = -1;
  if (!info.outputLog.empty()) {
    log = AboveStreams(info.runAs ? OpenFileOfUserForAppend(info.outputLog, info.runAs->uid, info.runAs->gid)
                                  : OpenFileForAppend(info.outputLog));
    if (log >= 0 && !info.pipeInput && (nothing = AboveStreams(open("/dev/null", O_RDONLY | O_CLOEXEC))) < 0)
      SetLastErrorFromErrno(errno);
    if (log < 0 || (!info.pipeInput && nothing < 0)) {
      CloseFd(log);
      input.Close();
      output.Close();
      errors.Close();
      return nullptr;
    }
  }
  const ChildSetup setup{info.pipeInput ? input.read : nothing, info.pipeOutput ? output.write : log,
                         info.pipeErrors ? errors.write : log, folder};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (setup.input >= 0) posix_spawn_file_actions_adddup2(&actions, setup.input, STDIN_FILENO);
  if (setup.output >= 0) posix_spawn_file_actions_adddup2(&actions, setup.output, STDOUT_FILENO);
  if (setup.errors >= 0) posix_spawn_file_actions_adddup2(&actions, setup.errors, STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

  // The child starts with no signal blocked and SIGPIPE and SIGXFSZ at their defaults, whatever
  // we do.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, byDefault;
  sigemptyset(&none);
  sigemptyset(&byDefault);
  sigaddset(&byDefault, SIGPIPE);
  sigaddset(&byDefault, SIGXFSZ);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &byDefault);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  arguments[0] = program;
  std::vector<char*> argv = Pointers(arguments);
  std::vector<std::string> environment = ChildEnvironment(info.commandLine, info.runAs);
  std::vector<char*> envp = Pointers(environment);

  pid_t pid = -1;
  const int spawned =
      info.runAs ? SpawnAs(pid, *info.runAs, info.limits, program, setup, argv.data(), envp.data())
                 : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  CloseFd(log);
  CloseFd(nothing);
  CloseFd(input.read);
  CloseFd(output.write);
  CloseFd(errors.write);
  if (spawned != 0) {
    SetLastError(spawned == ENOEXEC ? ERROR_BAD_EXE_FORMAT : ErrorFromErrno(spawned));
    input.Close();
    output.Close();
    errors.Close();
    return nullptr;
  }
  const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  return std::unique_ptr<Process>(new Process(pid, pidFd, input.write, output.read, errors.read));
}

Process::Process(pid_t pid, int pidFd, int input, int output, int errors)
    : pid_(pid), pidFd_(pidFd), input_(input), output_(output), errors_(errors) {}

Process::~Process() {
  CloseFd(input_);
  CloseFd(output_);
  CloseFd(errors_);
  CloseFd(pidFd_);
  if (!reaped_ && waitpid(pid_, nullptr, WNOHANG) == 0) {
    std::lock_guard guard(g_orphansLock);
    g_orphans.push_back(pid_);
  }
}

void Process::Reaped(int status) {
  reaped_ = true;
  if (terminated_) {
    exitCode_ = terminateCode_;
  } else if (WIFEXITED(status)) {
    exitCode_ = static_cast<DWORD>(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    signal_ = WTERMSIG(status);
    exitCode_ = 128 + static_cast<DWORD>(signal_);
  }
}

DWORD Process::Wait(DWORD milliseconds) {
  if (reaped_) return WAIT_OBJECT_0;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      Reaped(status);
      return WAIT_OBJECT_0;
    }
    if (ended < 0 && errno != EINTR) {
      SetLastErrorFromErrno(errno);
      return WAIT_FAILED;
    }
    long long left = -1;
    if (milliseconds != INFINITE) {
      left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return WAIT_TIMEOUT;
    }
    if (pidFd_ >= 0) {
      // Readable once the process has ended.
      pollfd ready{pidFd_, POLLIN, 0};
      poll(&ready, 1, left < 0 ? -1 : static_cast<int>(std::min(left, 1LL << 30)));
    } else {
      // Systems without process descriptors: look again shortly.
      const timespec pause{0, 5000000};
      nanosleep(&pause, nullptr);
    }
  }
}

BOOL Process::SignalWhileRunning(int signal) {
  if (Wait(0) != WAIT_TIMEOUT) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Not yet reaped, so the id cannot belong to another process.
  if (kill(pid_, signal) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL Process::Terminate(DWORD exitCode) {
  if (!SignalWhileRunning(SIGKILL)) return FALSE;
  terminated_ = true;
  terminateCode_ = exitCode;
  return TRUE;
}

BOOL Process::AskToClose() { return SignalWhileRunning(SIGTERM); }

void Process::CloseInput() { CloseFd(input_); }

bool Process::Communicate(std::string_view input, std::string* output, std::string* errors) {
  SigpipeHeldBack heldBack;
  if (input_ >= 0) {
    if (input.empty()) {
      CloseInput();
    } else {
      fcntl(input_, F_SETFL, fcntl(input_, F_GETFL) | O_NONBLOCK);
    }
  }
  std::size_t written = 0;
  std::vector<char> chunk(kPipeChunk);
  while (input_ >= 0 || output_ >= 0 || errors_ >= 0) {
    pollfd watched[3] = {{input_, POLLOUT, 0}, {output_, POLLIN, 0}, {errors_, POLLIN, 0}};
    if (poll(watched, 3, -1) < 0) {
      if (errno == EINTR) continue;
      SetLastErrorFromErrno(errno);
      return false;
    }
    if (input_ >= 0 && watched[0].revents != 0) {
      const ssize_t sent = write(input_, input.data() + written,
                                 std::min(input.size() - written, kPipeChunk));
      if (sent > 0) written += static_cast<std::size_t>(sent);
      // A process that stopped reading its input has simply had enough of it.
      if (written == input.size() || (sent < 0 && errno == EPIPE)) {
        CloseInput();
      } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
        SetLastErrorFromErrno(errno);
        return false;
      }
    }
    const std::pair<int*, std::string*> readers[2] = {{&output_, output}, {&errors_, errors}};
    for (int i = 0; i < 2; ++i) {
      int& fd = *readers[i].first;
      if (fd < 0 || watched[i + 1].revents == 0) continue;
      const ssize_t got = read(fd, chunk.data(), chunk.size());
      if (got > 0) {
        std::string* sink = readers[i].second;
        if (sink) sink->append(chunk.data(), static_cast<std::size_t>(got));
      } else if (got == 0) {
        CloseFd(fd);
      } else if (errno != EINTR && errno != EAGAIN) {
        SetLastErrorFromErrno(errno);
        return false;
      }
    }
  }
  return Wait(INFINITE) == WAIT_OBJECT_0;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

}  // namespace platform
