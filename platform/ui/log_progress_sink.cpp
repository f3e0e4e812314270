/*
 * Flattens each text to one line and logs it under a mutex.
 */
#include "platform/ui/log_progress_sink.h"

#include "platform/ui/message_box.h"

namespace platform {

void LogProgressSink::SetText(std::string_view line) {
  std::lock_guard lock(logMutex_);
  log_(OneLine(line));
}

}  // namespace platform
