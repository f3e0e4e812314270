#pragma once
// The transfer steps' names for local file times; the platform keeps the setters.
#include "platform/base/file_times_from_time_t.h"

namespace harrowg9 {

using platform::FormatFileWriteTime;
using platform::SetFileTimesFromTimeT;
using platform::SetFileWriteTimeFromTimeT;

}  // namespace harrowg9
