#pragma once
// The scheduler's heartbeat: a timer whose every tick makes one pass of the runner, the first one
// second after the scheduler resumes, then one five seconds after the end of each pass. When no
// script is left that can run, it pauses the scheduler. A tick that comes while a pass waits for
// a prompt starts no second pass.
#include <functional>

#include "hgmsche/core/run_table.h"
#include "platform/kernel/window_target.h"

namespace hgmsche {

inline constexpr platform::UINT kFirstPassDelayMs = 1000;
inline constexpr platform::UINT kPassIntervalMs = 5000;

class Heartbeat : public platform::MessageTarget {
 public:
  // pauseScheduler: what the frame does when nothing is left to run. Prompts go to promptTarget.
  Heartbeat(CSvDoc& document, platform::HWND promptTarget, TaskLauncher& launcher,
            std::function<void()> pauseScheduler, RunTable::Clock clock = {});

  // Saves a modified schedule, initialises the run state and arms the first tick; 1.
  int StartScheduler();
  void StopScheduler();
  RunTable& Runs() { return runs_; }

 protected:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  void OnTimer();

  CSvDoc& document_;
  RunTable runs_;
  std::function<void()> pauseScheduler_;
  bool inPass_ = false;
};

}  // namespace hgmsche
