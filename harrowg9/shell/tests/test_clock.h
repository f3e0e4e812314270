#pragma once
// The exit timer's clock in tests: it only notes whether the exit timer runs; tests tick the
// exit check themselves.
#include "harrowg9/shell/main_frame.h"

namespace harrowg9 {

class TestClock : public FrameTimers {
 public:
  void Start(platform::HWND, platform::UINT_PTR id, platform::UINT) override { running = id == kExitTimerId; }
  void Stop(platform::HWND, platform::UINT_PTR id) override {
    if (id == kExitTimerId) running = false;
  }
  bool running = false;
};

}  // namespace harrowg9
