#pragma once
// The text of the kit's last error code, for status lines and logs.
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

// `whenNone` is the text shown when the kit names no error.
std::string KitErrorText(int code, platform::UINT whenNone);

class CMCDBurner;
// The kit's last error, named by what the recorder answered when it refused the disc.
std::string KitErrorText(const CMCDBurner& kit, platform::UINT whenNone);

}  // namespace harrowg9
