#pragma once
// The progress sink of tests: records every report in order and answers "cancelled" from a
// scripted query on, so a test can stop work at a chosen point.
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/progress_sink.h"

namespace platform {

class ScriptedProgressSink : public ProgressSink {
 public:
  struct Report {
    enum class Kind { Text, Percent } kind;
    std::string text;
    int percent = 0;
  };

  void SetText(std::string_view line) override;
  void SetPercent(int percent) override;
  bool IsCancelled() override;

  // The n-th query (1-based) and every later one answer true; 0 never cancels.
  void CancelFromQuery(int n);

  std::vector<Report> Reports() const;
  std::vector<std::string> Texts() const;
  int LastPercent() const;
  int CancelQueries() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Report> reports_;
  int cancelFrom_ = 0;
  int queries_ = 0;
};

}  // namespace platform
