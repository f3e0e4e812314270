#pragma once
// Control and string ids that several disc dialogs use: their templates give the same control the
// same id, and their boxes say the same things. Declared once, so that the dialogs' sources can be
// compiled together.
#include "common/resource_strings.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

inline constexpr int kEraseId = 1010, kEjectId = 4, kCloseDoorId = 8834, kStatusId = 1160, kBusyId = 1003;
inline constexpr platform::UINT kSelectDriveFirst = 48282, kNotErasable = 48048;

}  // namespace harrowg9
