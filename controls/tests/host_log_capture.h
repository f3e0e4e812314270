#pragma once
// Collects the lines noted in the host log while it lives, in place of the program's log.
#include <string>

#include "platform/ui/host_log.h"

namespace harrowg9 {

class HostLogCapture {
 public:
  HostLogCapture() : previous_(platform::SetHostLogSink([this](const std::string& line) { text_ += line + '\n'; })) {}
  ~HostLogCapture() { platform::SetHostLogSink(previous_); }
  HostLogCapture(const HostLogCapture&) = delete;
  HostLogCapture& operator=(const HostLogCapture&) = delete;

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  platform::LogSink previous_;
};

}  // namespace harrowg9
