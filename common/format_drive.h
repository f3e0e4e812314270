#pragma once
// Formatting a removable drive with a prepared volume label.
#include <string_view>

#include "platform/base/win_types.h"

// `drive` counts from 0 for A:. 1 when the drive was formatted and given the label; 0 when the
// format could not be done (an unknown drive, or a real drive, which is never formatted here),
// with the last error set.
int FormatDriveWithLabel(platform::HWND owner, platform::UINT drive, platform::BOOL quick,
                         std::string_view label);
