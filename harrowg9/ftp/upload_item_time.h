#pragma once
// The time an upload item carries: the local file's last-write time (UTC) read as a local
// calendar time, the way the transfer compares it with the server's.
#include <cstdint>

#include "platform/base/win_types.h"

namespace harrowg9 {

std::int64_t UploadItemTime(const platform::FILETIME& lastWrite);

}  // namespace harrowg9
