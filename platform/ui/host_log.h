#pragma once
// The host program's log, for libraries loaded into it that have notes for it but cannot see
// the program's own log. The program installs its log here; until then lines go to standard
// error.
#include <string>

#include "platform/ui/log_sink.h"

namespace platform {

// Gives the previous sink back; an empty sink restores standard error.
LogSink SetHostLogSink(LogSink sink);
void WriteHostLog(const std::string& line);

}  // namespace platform
