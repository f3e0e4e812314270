/*
 * Converts between the two clocks by shifting whole seconds by the distance between their epochs
 * and carrying the fraction separately, clamping timespecs that a FILETIME cannot hold.
 */
#include "platform/base/file_time.h"

namespace platform {

namespace {
constexpr LONGLONG kUnitsPerSecond = 10000000;
constexpr LONGLONG kNanosecondsPerUnit = 100;
// Whole seconds between 1601 and 1970.
constexpr LONGLONG kEpochSeconds = static_cast<LONGLONG>(kFileTimeUnixEpoch) / kUnitsPerSecond;
// The last FILETIME Windows takes (a signed count, in 30828).
constexpr ULONGLONG kLastUnits = 0x7FFFFFFFFFFFFFFFull;
}  // namespace

FILETIME FileTimeFromTimespec(const timespec& time) {
  if (time.tv_sec < -kEpochSeconds) return FILETIME{};
  // Compared in seconds, before the multiplication below could overflow; the limit second itself
  // already gives the last time.
  if (time.tv_sec >= static_cast<LONGLONG>(kLastUnits / kUnitsPerSecond) - kEpochSeconds) {
    return U64ToFileTime(kLastUnits);
  }
  const LONGLONG seconds = static_cast<LONGLONG>(time.tv_sec) + kEpochSeconds;
  const ULONGLONG units = static_cast<ULONGLONG>(seconds) * kUnitsPerSecond +
                          static_cast<ULONGLONG>(time.tv_nsec / kNanosecondsPerUnit);
  return U64ToFileTime(units);
}

timespec TimespecFromFileTime(const FILETIME& time) {
  const ULONGLONG units = FileTimeToU64(time);
  timespec out{};
  // The subtraction is signed, so times before 1970 come out negative: 0 units gives -11644473600
  // seconds, while the remainder keeps tv_nsec non-negative.
  out.tv_sec = static_cast<time_t>(static_cast<LONGLONG>(units / kUnitsPerSecond) - kEpochSeconds);
  out.tv_nsec = static_cast<long>((units % kUnitsPerSecond) * kNanosecondsPerUnit);
  return out;
}

}  // namespace platform
