#pragma once
// Calendar conversions between the time forms stored records hold: FILETIME (100-ns ticks since
// 1601-01-01), SYSTEMTIME (broken-down calendar time), DOS date and time words and time_t.
// Local time is the C library's: the TZ variable and its daylight-saving rules apply to the
// instant being converted, not to the present moment.
#include <cstdint>

#include "platform/base/win_types.h"

namespace platform {

// Calendar fields of a FILETIME; the day of the week is filled. Fails (ERROR_INVALID_PARAMETER)
// for values of 2^63 and above.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);

// The FILETIME of calendar fields; wDayOfWeek is ignored. Fails (ERROR_INVALID_PARAMETER) for a
// field out of range (before 1601, past FILETIME 2^63 - 1 in 30828, a day the month does
// not have, hour 24, ...).
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);

// UTC <-> local wall-clock time, with the offset in force at that instant. A local time that
// occurs twice (the hour repeated when daylight saving ends) means its first occurrence; one that
// does not exist (the hour skipped when it starts) is read with the offset before the change.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);

// DOS words: date = (year - 1980) << 9 | month << 5 | day, time = hour << 11 | minute << 5 |
// second / 2. The FILETIME holds the same wall-clock fields (no zone conversion).
// DosDateTimeToFileTime fails for a field out of range; FileTimeToDosDateTime fails outside
// 1980-01-01 .. 2107-12-31 and drops an odd second.
BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, FILETIME* fileTime);
BOOL FileTimeToDosDateTime(const FILETIME* fileTime, WORD* dosDate, WORD* dosTime);

// The current time, in UTC and as local wall-clock time.
void GetSystemTime(SYSTEMTIME* systemTime);
void GetLocalTime(SYSTEMTIME* systemTime);
void GetSystemTimeAsFileTime(FILETIME* fileTime);

// Seconds since 1970-01-01 UTC <-> FILETIME. Times before 1970 are negative and round towards
// the earlier second; a time_t before 1601 gives FILETIME 0.
FILETIME FileTimeFromTimeT(std::int64_t seconds);
std::int64_t TimeTFromFileTime(const FILETIME& fileTime);

}  // namespace platform
