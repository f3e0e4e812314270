#pragma once
// The scheduler program run by the tests under their state root: starting and ending it, and
// where it keeps its logs and schedules.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "common/path_helpers.h"
#include "hgmsche/core/scheduler_folders.h"
#include "hgmsche/core/scheduler_state.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/process/command_line.h"
#include "platform/process/process.h"

namespace hgmsche {

using hgtest::WaitUntil;

inline std::string ReadIfThere(const std::string& path) {
  return std::filesystem::exists(path) ? hgtest::ReadFile(path) : std::string();
}

// Where the program run under this test's root keeps its logs and schedules.
inline std::string UserLog() {
  TheSchedulerState().systemMode = false;
  return platform::ToPosixPath(JoinPath(GetLogFolder(), "hgmsche9.log"));
}
inline std::string SystemLog() { return platform::MachineStateDir() + "/hgmsche9s.log"; }
inline std::string UserSchedule() {
  TheSchedulerState().systemMode = false;
  return platform::ToPosixPath(GetScheduleFilePath());
}
inline std::string SystemSchedule() { return platform::MachineStateDir() + "/main9s.bsl"; }

class Scheduler {
 public:
  explicit Scheduler(const std::string& arguments, const std::string& program = hgtest::BinPath("hgmSche")) {
    platform::ProcessStartInfo info;
    info.commandLine = platform::QuoteArgument(program) + " " + arguments;
    process_ = platform::Process::Start(info);
  }
  ~Scheduler() { Stop(); }
  bool Running() { return process_ && process_->Wait(0) != platform::WAIT_OBJECT_0; }
  pid_t Id() const { return process_->Id(); }
  // Ends it as a session end or a service stop does; its exit code.
  platform::DWORD Stop() {
    if (!process_) return platform::STILL_ACTIVE;
    if (Running()) kill(process_->Id(), SIGTERM);
    process_->Wait(30000);
    return process_->ExitCode();
  }
  platform::DWORD WaitForExit() {
    process_->Wait(30000);
    return process_->ExitCode();
  }

 private:
  std::unique_ptr<platform::Process> process_;
};

}  // namespace hgmsche
