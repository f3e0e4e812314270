/*
 * Writes a run's line to its task log first, then sends it to the window that follows along.
 */
#include "harrowg9/core/task_log_lines.h"

#include "common/task_log.h"
#include "harrowg9/core/message_numbers.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

void ShowRunLogLine(platform::HWND window, std::string_view line, platform::COLORREF colour) {
  if (window == 0) return;
  const std::string text = std::string(line) + "\r\n";
  // The pointer leads to this function's own buffer, which is gone after the return, so the line
  // has to be sent; a posted message would arrive with it dangling.
  platform::SendMessage(window, UM_RUN_LOG_LINE, reinterpret_cast<platform::WPARAM>(text.c_str()),
                        static_cast<platform::LPARAM>(colour));
}

void LogAndShow(CLog* log, platform::HWND window, std::string_view text, platform::COLORREF colour) {
  if (log == nullptr) return;
  log->WriteText(text);
  ShowRunLogLine(window, text, colour);
}

void LogLine(CLog* log, platform::HWND window, std::string_view text) { LogAndShow(log, window, text, kRunLogRed); }

}  // namespace harrowg9
