/*
 * Converts DOS date and time words, which hold local time, to Unix seconds and back, going through
 * FILETIME in both directions.
 */
#include "zipengine/dos_time.h"

#include "platform/base/times.h"

namespace zipengine {
namespace {

constexpr std::uint16_t kFirstDosDate = (1 << 5) | 1;                // 1980-01-01
constexpr std::uint16_t kLastDosDate = (127 << 9) | (12 << 5) | 31;  // 2107-12-31
constexpr std::uint16_t kLastDosTime = (23 << 11) | (59 << 5) | 29;  // 23:59:58

std::uint64_t Ticks(const platform::FILETIME& time) {
  // Widened before the shift, as shifting a 32-bit value by 32 is undefined.
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

}  // namespace

// Returns 0 when a conversion fails; DOS dates start in 1980, so no converted time is 0. A zero
// date word becomes 0x21, 1980-01-01.
std::int64_t DosToUnixTime(std::uint16_t dosDate, std::uint16_t dosTime) {
  // Writers that leave the month or day empty mean the first one.
  if (((dosDate >> 5) & 0x0F) == 0) dosDate |= 1 << 5;
  if ((dosDate & 0x1F) == 0) dosDate |= 1;
  platform::FILETIME local{}, utc{};
  if (!platform::DosDateTimeToFileTime(dosDate, dosTime, &local) ||
      !platform::LocalFileTimeToFileTime(&local, &utc))
    return 0;
  return platform::TimeTFromFileTime(utc);
}

void UnixToDosTime(std::int64_t unixTime, std::uint16_t& dosDate, std::uint16_t& dosTime) {
  const platform::FILETIME utc = platform::FileTimeFromTimeT(unixTime);
  platform::FILETIME local{};
  const bool haveLocal = platform::FileTimeToLocalFileTime(&utc, &local);
  platform::WORD date = 0, time = 0;
  if (haveLocal && platform::FileTimeToDosDateTime(&local, &date, &time)) {
    dosDate = date;
    dosTime = time;
    return;
  }
  // Outside the years the format holds: its first or its last moment.
  platform::FILETIME firstDay{};
  platform::DosDateTimeToFileTime(kFirstDosDate, 0, &firstDay);
  // Both tick counts are local, so they compare directly: 1975 gives the first moment, 2110 the
  // last. Without a local time, the sign of the Unix time picks the end.
  const bool early = haveLocal ? Ticks(local) < Ticks(firstDay) : unixTime < 0;
  dosDate = early ? kFirstDosDate : kLastDosDate;
  dosTime = early ? 0 : kLastDosTime;
}

}  // namespace zipengine
