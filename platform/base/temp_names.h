#pragma once
// The temporary folder and temporary file names in the Windows manner.
#include "platform/base/win_types.h"

#include <string>
#include <string_view>

namespace platform {

// The Windows-form temporary folder with a trailing backslash: below the state root when one
// is set, else $TMPDIR, else /tmp. The folder is created when missing.
std::string GetTempPath();

// Forms "<folder>\<first 3 characters of prefix><hex number>.tmp". With `unique` 0 a free number
// is found and the file created empty (the number is returned; 0 with 80 when none is free, or
// with the error of the folder); otherwise the name of that number is formed, nothing created,
// and `unique` returned.
UINT GetTempFileName(std::string_view folder, std::string_view prefix, UINT unique, std::string& tempFileName);

}  // namespace platform
