#pragma once
// The progress sink of unattended runs: each text line goes to the log; the percentage is only
// kept (a log line per step would drown the log). It is cancelled when told, e.g. on shutdown.
#include <atomic>
#include <mutex>

#include "platform/ui/log_sink.h"
#include "platform/ui/progress_sink.h"

namespace platform {

class LogProgressSink : public ProgressSink {
 public:
  explicit LogProgressSink(LogSink log) : log_(std::move(log)) {}

  void SetText(std::string_view line) override;
  void SetPercent(int percent) override { percent_ = ClampPercent(percent); }
  bool IsCancelled() override { return cancelled_; }

  int Percent() const { return percent_; }
  void RequestCancel() { cancelled_ = true; }

 private:
  LogSink log_;
  std::mutex logMutex_;  // lines of several workers must not interleave inside the sink
  std::atomic<int> percent_{0};
  std::atomic<bool> cancelled_{false};
};

}  // namespace platform
