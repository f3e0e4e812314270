#pragma once
// Formatting a removable drive with a prepared volume label.
#include <string_view>

#include "platform/base/win_types.h"

// Formats the medium of removable or CD/DVD drive `drive` (0 for A:) as FAT32 with the label,
// quickly or in full, through the system's disk service, which may ask the user to authorize it.
// When it is not formatted the user is told so, with the service's reason (unless the user
// dismissed the authorization). 1 when formatted; 2 when refused, failed or dismissed; 0 when
// no disk service answers. The last error says why (see FormatDriveVolume).
int FormatDriveWithLabel(platform::HWND owner, platform::UINT drive, platform::BOOL quick,
                         std::string_view label);
