#pragma once
// Stored files are replaced whole through the platform's atomic writer: the new content goes to
// a temporary file beside the old one ("hgw<name>.XXXXXX.tmp"), which is renamed over it once
// complete, so a failed or interrupted write keeps the old file. The temporaries of writers
// that died are removed by the next write of the same file.
#include <string_view>

#include "platform/base/win_types.h"

// Writes bytes as the file's new content (Windows-form or POSIX path). FALSE with the last
// error when it could not be written; the old file is then untouched and no temporary file is
// left.
platform::BOOL WriteStoredFile(std::string_view path, std::string_view bytes);
