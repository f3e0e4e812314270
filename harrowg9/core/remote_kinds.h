#pragma once
// Where a task's backup goes beyond this machine: its remote kind.

namespace harrowg9 {

inline constexpr int kRemoteKindFtp = 1;
inline constexpr int kRemoteKindOnline = 2;

}  // namespace harrowg9
