#pragma once
// Appending to a file by path in one write: the file is opened for appending (created when
// missing, its folder is not), the bytes go out in a single write at the end, and it is closed
// again. Lines appended this way by several processes never interleave inside a line, and no
// handle stays open between lines, so the file can be read, copied or deleted meanwhile.
#include <string_view>

#include "platform/base/win_types.h"

namespace platform {

// FALSE with the Windows error: 2/3 missing folder, 5 denied or a read-only file, 112 disk full.
BOOL AppendToFile(std::string_view path, std::string_view bytes);

}  // namespace platform
