#pragma once
// The progress of a run without a display, on standard error. On a terminal one line is
// rewritten in place as the run goes on (status, "File n of m", percent) and cleared when the
// run's display goes; on a pipe or a file each status text becomes one plain line and nothing
// else is written, so a log collected from it holds no percent lines.
#include <memory>
#include <string>

#include "harrowg9/runner/progress_display.h"
#include "platform/kernel/window_target.h"
#include "platform/ui/terminal_status_line.h"

namespace harrowg9 {

class HeadlessProgressDisplay : public SilentProgressDisplay {
 public:
  // The handle belongs to the calling thread, which serves the messages sent to it.
  explicit HeadlessProgressDisplay(const ProgressDisplaySetup& setup, int descriptor = 2);
  ~HeadlessProgressDisplay() override;

  platform::HWND Handle() const override;
  void SetStatusText(const std::string& text) override;
  void SetCounterText(const std::string& text) override;
  void SetTotalPercentText(const std::string& text) override;

 private:
  class Target;
  void Redraw();

  std::unique_ptr<Target> target_;
  platform::TerminalStatusLine line_;
  std::string status_;
  std::string counter_;
  std::string percent_;
};

}  // namespace harrowg9
