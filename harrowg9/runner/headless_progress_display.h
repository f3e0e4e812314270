#pragma once
// The progress of a run without a display, on standard error. On a terminal one status line
// (status, the item the run is at, "File n of m", percent, time left) is redrawn in place by a
// ticker of its own at most ten times a second, however often the run reports, and cleared when
// the run's display goes; the run's log lines (its start, warnings, result) stand above it as
// lines. On a pipe or a file (systemd, cron, a log) only the log lines and each change of status
// are written, one plain line each: never a line per file, nor percent lines.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
  void SetItemText(const std::string& text) override;
  void AddRunLogLine(const std::string& text) override;
  void SetCounterText(const std::string& text) override;
  void SetTotalPercentText(const std::string& text) override;
  // Only the terminal's line shows them.
  bool ShowsFigures() const override;

 private:
  class Target;
  // Changes one text of the line; the ticker shows it at its next tick.
  void Change(std::string& part, std::string text);
  void Tick();
  std::string ShownLine() const;

  std::unique_ptr<Target> target_;
  platform::TerminalStatusLine line_;
  const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();

  mutable std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  bool changed_ = false;
  // The line has been drawn once: the first change shows at once, later ones at most every
  // redraw interval.
  bool shown_ = false;
  std::string status_;
  std::string item_;
  std::string counter_;
  std::string percent_;
  std::thread ticker_;  // terminal only
};

}  // namespace harrowg9
