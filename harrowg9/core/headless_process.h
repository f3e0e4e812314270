#pragma once
// Whether this process runs without a display (the headless front end). It then starts no user
// scheduler: that belongs to the user's desktop, where logon or the window starts it.
#include <atomic>

namespace harrowg9 {

inline std::atomic<int> HeadlessFlag{0};

}  // namespace harrowg9
