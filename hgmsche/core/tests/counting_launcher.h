#pragma once
// A launcher for tests of the frame and its windows: it starts nothing, keeps the parameters of
// each start, and hands back a process that never ends.
#include <memory>
#include <string>
#include <vector>

#include "hgmsche/core/task_process.h"

namespace hgmsche {

class NeverEnding : public TaskProcess {
 public:
  platform::DWORD ExitCode() override { return platform::STILL_ACTIVE; }
  int TerminationSignal() override { return 0; }
  void Close() override {}
};

class CountingLauncher : public TaskLauncher {
 public:
  std::unique_ptr<TaskProcess> Start(const std::string&, const std::string& parameters, const std::string&,
                                     const std::string&, platform::DWORD& error) override {
    error = 0;
    started.push_back(parameters);
    return std::make_unique<NeverEnding>();
  }
  std::vector<std::string> started;
};

}  // namespace hgmsche
