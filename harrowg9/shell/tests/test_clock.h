#pragma once
// The frame's timers in tests: they only note whether the exit timer and the task-update
// retry run; tests tick them themselves.
#include "harrowg9/shell/main_frame.h"

namespace harrowg9 {

class TestClock : public FrameTimers {
 public:
  void Start(platform::HWND, platform::UINT_PTR id, platform::UINT) override {
    if (id == kExitTimerId) running = true;
    if (id == kTaskUpdateTimerId) retrying = true;
  }
  void Stop(platform::HWND, platform::UINT_PTR id) override {
    if (id == kExitTimerId) running = false;
    if (id == kTaskUpdateTimerId) retrying = false;
  }
  bool running = false;
  bool retrying = false;  // the timer that tries locked tasks' updates again
};

}  // namespace harrowg9
