#pragma once
// The window library's own texts (resources/strings), looked up in its own table.
#include <string>

#include "platform/base/win_types.h"

namespace falkwren {

std::string DialogString(platform::UINT id);

}  // namespace falkwren
