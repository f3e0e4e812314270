#pragma once
// File times as the system stores them (FILETIME: 100-ns units since 1601-01-01 UTC) and as the
// file system keeps them (timespec since 1970), converted where the two meet.
#include "platform/base/win_types.h"

#include <cstdint>
#include <ctime>

namespace platform {

// 100-ns units between 1601-01-01 and 1970-01-01.
inline constexpr ULONGLONG kFileTimeUnixEpoch = 116444736000000000ull;

// Times before 1601 give 0 (the FILETIME epoch), times after 30828 the last time Windows takes;
// nanoseconds are cut to 100-ns units.
FILETIME FileTimeFromTimespec(const timespec& time);

timespec TimespecFromFileTime(const FILETIME& time);

}  // namespace platform
