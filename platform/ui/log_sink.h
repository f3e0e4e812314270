#pragma once
// Where a headless front end sends the lines that stand in for dialogs and progress windows
// (normally the program log).
#include <functional>
#include <string>

namespace platform {

using LogSink = std::function<void(const std::string& line)>;

// Writes each line to standard error; the sink of last resort when no log is open yet.
LogSink StandardErrorLogSink();

}  // namespace platform
