/*
 * Records reports and counts cancel queries under one mutex, so a test may read while workers
 * report. The readers return copies, which later reports do not change.
 */
#include "platform/ui/scripted_progress_sink.h"

namespace platform {

void ScriptedProgressSink::SetText(std::string_view line) {
  std::lock_guard lock(mutex_);
  reports_.push_back({Report::Kind::Text, std::string(line), 0});
}

void ScriptedProgressSink::SetPercent(int percent) {
  std::lock_guard lock(mutex_);
  reports_.push_back({Report::Kind::Percent, {}, ClampPercent(percent)});
}

bool ScriptedProgressSink::IsCancelled() {
  std::lock_guard lock(mutex_);
  ++queries_;
  // The current query is already counted here, so after CancelFromQuery(3) two queries answer
  // false and the third answers true.
  return cancelFrom_ > 0 && queries_ >= cancelFrom_;
}

void ScriptedProgressSink::CancelFromQuery(int n) {
  std::lock_guard lock(mutex_);
  // The count is not reset: if five queries were made already, any n from 1 to 6 cancels at the
  // next one.
  cancelFrom_ = n;
}

std::vector<ScriptedProgressSink::Report> ScriptedProgressSink::Reports() const {
  std::lock_guard lock(mutex_);
  return reports_;
}

std::vector<std::string> ScriptedProgressSink::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const Report& report : reports_)
    if (report.kind == Report::Kind::Text) texts.push_back(report.text);
  return texts;
}

int ScriptedProgressSink::LastPercent() const {
  std::lock_guard lock(mutex_);
  // Searched from the back, past any later text reports; 0 also stands for no percentage reported
  // yet.
  for (auto it = reports_.rbegin(); it != reports_.rend(); ++it)
    if (it->kind == Report::Kind::Percent) return it->percent;
  return 0;
}

int ScriptedProgressSink::CancelQueries() const {
  std::lock_guard lock(mutex_);
  return queries_;
}

}  // namespace platform
