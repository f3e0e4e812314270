#pragma once
// The temporary folder and temporary file names in the Windows manner.
#include "platform/base/win_types.h"

#include <string>
#include <string_view>

namespace platform {

// The Windows-form temporary folder with a trailing backslash: below the state root when one
// is set, else $TMPDIR, else /tmp. The folder is created when missing.
std::string GetTempPath();

// The user's own temporary folder (Windows form, trailing backslash), for what must not lie where
// others may put names first: below the state root when one is set (the temporary folder there is
// the user's alone), else "tmp" in the user's data folder. Made 0700 when missing; empty with
// ERROR_ACCESS_DENIED unless it is a real folder of the user's that nobody else may write.
std::string GetPrivateTempPath();

// A new folder below GetPrivateTempPath named "<prefix>" and six characters nobody can foresee,
// mode 0700. Windows form with a trailing backslash; empty with the last error set when it
// cannot be made.
std::string MakePrivateTempFolder(std::string_view prefix);

// Forms "<folder>\<first 3 characters of prefix><hex number>.tmp". With `unique` 0 a free number
// is found and the file created empty (the number is returned; 0 with 80 when none is free, or
// with the error of the folder); otherwise the name of that number is formed, nothing created,
// and `unique` returned.
UINT GetTempFileName(std::string_view folder, std::string_view prefix, UINT unique, std::string& tempFileName);

}  // namespace platform
