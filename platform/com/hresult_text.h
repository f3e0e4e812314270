#pragma once
// The system's message for a result code, as a caller shows it when a component cannot be made.
#include <string>

#include "platform/base/win_types.h"

namespace platform {

// The text of a known code; "Windows error %u" with the number a code 0x8007xxxx carries;
// otherwise "Unknown error 0x%08X".
std::string FormatHResultMessage(HRESULT result);

}  // namespace platform
