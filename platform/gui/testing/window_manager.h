#pragma once
// A window manager (openbox) for one test, on the test's private display: only a manager places
// a dialog over its owner, frames windows and maximises them. Main thread.
namespace hgtest {

class WindowManager {
 public:
  // Starts the manager and waits until it has taken the display.
  WindowManager();
  // Ends it; windows keep their places.
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // True once the manager runs and manages the display.
  bool Running() const { return managing_; }

 private:
  int pid_ = -1;
  bool managing_ = false;
};

}  // namespace hgtest
