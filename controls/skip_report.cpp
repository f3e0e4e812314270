/*
 * Turns skipped paths into display form and hands them to the registered window, or writes them as
 * log lines when no window is registered. An empty list shows nothing. The window callback is
 * copied under the mutex and run after release, so a modal report does not block registration.
 */
#include "controls/skip_report.h"

#include <mutex>

#include "common/run_log_scope.h"
#include "common/task_log.h"
#include "platform/base/display_path.h"
#include "platform/ui/host_log.h"

namespace harrowg9 {

namespace {

std::mutex windowLock;
SkipReportWindow registeredWindow;

}  // namespace

void SetSkipReportWindow(SkipReportWindow window) {
  std::lock_guard lock(windowLock);
  registeredWindow = std::move(window);
}

void ShowSkipReport(platform::HWND owner, const std::vector<std::string>& skipped) {
  if (skipped.empty()) return;
  std::vector<std::string> names;
  for (const std::string& name : skipped) names.push_back(platform::ToDisplayPath(name));
  SkipReportWindow window;
  {
    std::lock_guard lock(windowLock);
    window = registeredWindow;
  }
  if (window) {
    window(owner, names);
    return;
  }
  // May be null; the host log gets the lines either way.
  CLog* runLog = CurrentRunLog();
  const auto note = [runLog](const std::string& line) {
    platform::WriteHostLog(line);
    if (runLog) runLog->WriteStampedLine(line);
  };
  note("The following files have been skipped:");
  for (const std::string& name : names) note("  " + name);
}

}  // namespace harrowg9
