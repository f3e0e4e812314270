#include "harrowg9/core/task_log_lines.h"

#include "common/task_log.h"
#include "harrowg9/core/message_numbers.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

void ShowRunLogLine(platform::HWND window, const std::string& text, platform::COLORREF colour) {
  if (window == 0) return;
  platform::SendMessage(window, UM_RUN_LOG_LINE, reinterpret_cast<platform::WPARAM>(text.c_str()),
                        static_cast<platform::LPARAM>(colour));
}

void LogAndShow(CLog* log, platform::HWND window, std::string_view text, platform::COLORREF colour) {
  if (log == nullptr) return;
  log->WriteText(text);
  ShowRunLogLine(window, std::string(text) + "\r\n", colour);
}

void LogLine(CLog* log, platform::HWND window, std::string_view text) { LogAndShow(log, window, text, kRunLogRed); }

}  // namespace harrowg9
