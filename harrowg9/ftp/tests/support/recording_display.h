#pragma once
// A progress display that keeps what a run's progress object shows, as lines a test reads back:
// detail lines as "<type>|<code>;<site>|<message>" ("Send|USER;site|USER ann",
// "Receive|331;site|Password required", "Connect Fail|;site|"), or "<type>|<message>" when they
// carry neither code nor site ("Status|...", "Error|..."); the status line as "StatusText|...".
// Any thread.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "harrowg9/runner/progress_display.h"

namespace hgtest {

class ProgressRecord {
 public:
  void Add(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // True when some line starts with `prefix`.
  bool Has(const std::string& prefix) const {
    for (const std::string& line : Lines())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }

  // Cancel disabled minus enabled again.
  std::atomic<int> cancelDisabled{0};

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

class RecordingDisplay : public harrowg9::SilentProgressDisplay {
 public:
  explicit RecordingDisplay(std::shared_ptr<ProgressRecord> record) : record_(std::move(record)) {}

  void SetStatusText(const std::string& text) override { record_->Add("StatusText|" + text); }
  void EnableCancel(bool enabled) override { record_->cancelDisabled += enabled ? -1 : 1; }
  void AddDetailLine(const harrowg9::ProgressDetailLine& line, bool) override {
    if (line.code.empty() && line.site.empty()) {
      record_->Add(line.type + "|" + line.message);
    } else {
      record_->Add(line.type + "|" + line.code + ";" + line.site + "|" + line.message);
    }
  }

 private:
  std::shared_ptr<ProgressRecord> record_;
};

}  // namespace hgtest
