/*
 * Converts between seconds since 1970, taken as UTC, and DOS date and time words in local time.
 * Both directions pass through FILETIME, where the time-zone shift is made. DOS times count in
 * steps of two seconds, so an odd second does not survive a round trip.
 */
#include "harrowg9/tasks/schedule_times.h"

#include "platform/base/times.h"

namespace harrowg9 {

namespace {

bool DosWordsOf(std::int64_t time, platform::WORD& dosDate, platform::WORD& dosTime) {
  const platform::FILETIME utc = platform::FileTimeFromTimeT(time);
  platform::FILETIME local;
  return platform::FileTimeToLocalFileTime(&utc, &local) && platform::FileTimeToDosDateTime(&local, &dosDate, &dosTime);
}

}  // namespace

std::int64_t TimeFromDosWords(std::uint16_t dosDate, std::uint16_t dosTime) {
  platform::FILETIME local;
  platform::FILETIME utc;
  // The order matters: the second conversion reads what the first one filled in, and is skipped
  // when that fails.
  if (!platform::DosDateTimeToFileTime(dosDate, dosTime, &local) || !platform::LocalFileTimeToFileTime(&local, &utc))
    return 0;
  return platform::TimeTFromFileTime(utc);
}

std::uint16_t DosDateOf(std::int64_t time) {
  platform::WORD dosDate = 0;
  platform::WORD dosTime = 0;
  return DosWordsOf(time, dosDate, dosTime) ? dosDate : 0;
}

std::uint16_t DosTimeOf(std::int64_t time) {
  platform::WORD dosDate = 0;
  platform::WORD dosTime = 0;
  // Midnight also gives 0, so a failed conversion shows only in DosDateOf: a valid DOS date has a
  // day and month of at least 1.
  return DosWordsOf(time, dosDate, dosTime) ? dosTime : 0;
}

}  // namespace harrowg9
