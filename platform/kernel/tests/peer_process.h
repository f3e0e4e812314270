#pragma once
// Starts kernel_ipc_peer (tests/peer) as a second process and waits for it, for the tests of
// objects shared between processes.
#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "hgtest/test_root.h"
#include "platform/kernel/named_event.h"

extern char** environ;

namespace kerneltest {

// Long enough for a loaded machine; only reached when something is broken.
constexpr platform::DWORD kPatience = 10000;

class Peer {
 public:
  explicit Peer(std::vector<std::string> arguments) {
    const std::string program = hgtest::BinPath("kernel_ipc_peer");
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  ~Peer() {
    if (pid_ > 0) Kill();
  }

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  void Kill() {
    kill(pid_, SIGKILL);
    ExitCode();
  }

  // The exit code, or -1 when a signal ended it.
  int ExitCode() {
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
};

// An event the peer sets once it is ready.
inline platform::HANDLE ReadyEvent(const std::string& name) {
  return platform::CreateEvent(platform::FALSE, platform::FALSE, name);
}

}  // namespace kerneltest
