/*
 * Builds one line for the caller and delivers it to the log first, then to the window.
 */
#include "falkwren/server/request_log.h"

#include <cstdio>

#include "common/task_log.h"
#include "falkwren/burn_messages.h"
#include "platform/kernel/window_messages.h"
#include "records/burn_request.h"

namespace falkwren {

namespace {

// The colour the caller's event-log view shows writer lines in (red).
constexpr platform::LPARAM kLogLineColour = 255;

}  // namespace

void LogRequestLine(const BurnRequest& request, const std::string& text, platform::HRESULT code) {
  if (request.eventLogPath.empty()) return;
  std::string line = text;
  if (code != 0) {
    char suffix[40];
    // The suffix takes 23 characters with its eight hex digits, well within the buffer.
    std::snprintf(suffix, sizeof suffix, " (Error Code: %08x)", static_cast<unsigned>(code));
    line += suffix;
  }
  CLog log(request.eventLogPath, CLog::kDefaultLimitKilobytes, platform::TRUE);
  log.WriteText(line);
  if (request.progressWindow) {
    // Added only after the log write, so the CR LF goes to the window alone. The send is
    // synchronous, which keeps the string's buffer alive while the window reads it.
    line += "\r\n";
    platform::SendMessage(request.progressWindow, UM_RUN_LOG_LINE, reinterpret_cast<platform::WPARAM>(line.c_str()),
                          kLogLineColour);
  }
}

}  // namespace falkwren
