/*
 * Starts programs detached from this process and keeps the process-wide current launcher. Launch
 * is LaunchWatched without a handler; each successful start leaves a waiting thread behind, which
 * collects the child and passes on how it ended.
 */
#include "platform/process/shell_launcher.h"

#include <mutex>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/last_error.h"

extern char** environ;

namespace platform {

namespace {

std::mutex g_launcherMutex;
std::shared_ptr<ShellLauncher> g_launcher;

}  // namespace

bool SpawnLauncher::Launch(const std::vector<std::string>& argv, const std::string& workingFolder) {
  return LaunchWatched(argv, workingFolder, {});
}

bool SpawnLauncher::LaunchWatched(const std::vector<std::string>& argv, const std::string& workingFolder,
                                  ProgramEndHandler onEnd) {
  if (argv.empty() || argv.front().empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // posix_spawnp wants a null-terminated array of non-const pointers; they point into argv's
  // strings, which outlive the call.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A launched program stands on its own, as one the desktop starts: it neither reads our input
  // nor holds our output open (a long-lived program, the scheduler, would keep whoever reads our
  // output waiting for its end), and it has its own session.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t child = 0;
  const int error = posix_spawnp(&child, args.front(), &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (error != 0) {
    SetLastErrorFromErrno(error);
    return false;
  }
  // Without a waitpid the ended child would stay a zombie. The thread owns the handler, because
  // this call returns long before it may be needed.
  std::thread([child, onEnd = std::move(onEnd)] {
    int status = 0;
    pid_t waited = 0;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (!onEnd || waited != child) return;
    // Exit code 3 arrives as 3, an end by SIGKILL (9) as 137.
    onEnd(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
  }).detach();
  return true;
}

std::shared_ptr<ShellLauncher> CurrentShellLauncher() {
  std::lock_guard lock(g_launcherMutex);
  // Made on first use, and again after null was set. Callers share ownership, so a launcher
  // replaced meanwhile lives until they let go.
  if (!g_launcher) g_launcher = std::make_shared<SpawnLauncher>();
  return g_launcher;
}

std::shared_ptr<ShellLauncher> SetShellLauncher(std::shared_ptr<ShellLauncher> launcher) {
  std::lock_guard lock(g_launcherMutex);
  // After the swap the parameter holds the old launcher, null if none was made yet.
  std::swap(g_launcher, launcher);
  return launcher;
}

}  // namespace platform
