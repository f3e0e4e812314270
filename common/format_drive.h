#pragma once
// Formatting a removable drive with a prepared volume label.
#include <string_view>

#include "platform/base/win_types.h"

// This system has no shell format dialog, so the drive is never formatted: the answer is 0
// ("could not be done") with the last error ERROR_NOT_SUPPORTED, and the caller tells the user.
// `drive` counts from 0 for A:.
int FormatDriveWithLabel(platform::HWND owner, platform::UINT drive, platform::BOOL quick,
                         std::string_view label);
