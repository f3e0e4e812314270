#pragma once
// The writer's lines for the caller: appended to the request's task log and shown in the
// caller's progress window.
#include <string>

#include "platform/base/win_types.h"

struct BurnRequest;

namespace falkwren {

// Nothing without a log path. A non-zero code makes the line "text (Error Code: %08x)". The line
// goes to the task log as one append, then to the progress window (when the request names one)
// with CR LF, by UM_RUN_LOG_LINE.
void LogRequestLine(const BurnRequest& request, const std::string& text, platform::HRESULT code);

}  // namespace falkwren
