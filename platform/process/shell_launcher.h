#pragma once
// How the shell services start the desktop's helpers (xdg-open, lp) and chosen programs: one
// small interface, so tests put a recording launcher in place and start nothing. The current
// launcher is process-wide; by default it spawns the program and does not wait for it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// How a started program ended: its exit code, or 128 + the signal's number when a signal ended it.
// Called on the launcher's waiting thread.
using ProgramEndHandler = std::function<void(int exitCode)>;

class ShellLauncher {
 public:
  virtual ~ShellLauncher() = default;
  // Starts argv[0] (looked up on PATH unless it holds a '/') with argv, in workingFolder (POSIX;
  // empty keeps ours). False with the last error set when it cannot start.
  virtual bool Launch(const std::vector<std::string>& argv, const std::string& workingFolder) = 0;
  // As Launch, and `onEnd` learns how the program ended. A launcher that does not watch what it
  // starts (a test's recorder) never calls it.
  virtual bool LaunchWatched(const std::vector<std::string>& argv, const std::string& workingFolder,
                             ProgramEndHandler /*onEnd*/) {
    return Launch(argv, workingFolder);
  }
};

// Starts the program with posix_spawn; a detached waiter reaps it when it ends.
class SpawnLauncher : public ShellLauncher {
 public:
  bool Launch(const std::vector<std::string>& argv, const std::string& workingFolder) override;
  bool LaunchWatched(const std::vector<std::string>& argv, const std::string& workingFolder,
                     ProgramEndHandler onEnd) override;
};

std::shared_ptr<ShellLauncher> CurrentShellLauncher();

// Makes the launcher current and returns the one it replaces; null restores the spawning one.
std::shared_ptr<ShellLauncher> SetShellLauncher(std::shared_ptr<ShellLauncher> launcher);

}  // namespace platform
