#pragma once
// File times as the system stores them (FILETIME: 100-ns units since 1601-01-01 UTC) and as the
// file system keeps them (timespec since 1970), converted where the two meet.
#include "platform/base/win_types.h"

#include <cstdint>
#include <ctime>

namespace platform {

// 100-ns units between 1601-01-01 and 1970-01-01.
inline constexpr ULONGLONG kFileTimeUnixEpoch = 116444736000000000ull;

// Times before 1601 give 0 (the FILETIME epoch); nanoseconds are cut to 100-ns units.
FILETIME FileTimeFromTimespec(const timespec& time);

timespec TimespecFromFileTime(const FILETIME& time);

// Nanoseconds since 1970, the form the ZIP engine keeps a file's time in.
inline std::int64_t NanosecondsSince1970(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace platform
