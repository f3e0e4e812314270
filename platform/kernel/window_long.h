#pragma once
// A value each window keeps for its owner (the window long GWLP_USERDATA): the preview views
// keep their preview record there, and whoever is handed the window finds it.
#include <cstdint>

#include "platform/base/win_types.h"

namespace platform {

using LONG_PTR = std::intptr_t;

constexpr int GWLP_USERDATA = -21;

// The previous value; 0 with ERROR_INVALID_WINDOW_HANDLE for a dead handle, or
// ERROR_INVALID_INDEX for an index other than GWLP_USERDATA.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
// The value; 0 for a dead handle or another index, with the same errors.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);

}  // namespace platform
