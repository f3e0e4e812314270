#pragma once
// The main frame's window, which task operations on any thread tell of changed files and which
// owns a prompt that names no owner of its own; 0 while there is none (its messages are then
// dropped).
#include <atomic>

#include "platform/base/win_types.h"

namespace harrowg9 {

inline std::atomic<platform::HWND> MainWindowHandle{0};

}  // namespace harrowg9
