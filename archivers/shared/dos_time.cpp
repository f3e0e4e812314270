/*
 * Unpacks DOS date and time words through FILETIME, on one path into listing text and on the other
 * into Unix seconds; only the second applies the time zone.
 */
#include "archivers/shared/dos_time.h"

#include "platform/base/times.h"

namespace harrowg9 {
namespace {

platform::FILETIME DosFileTime(std::uint32_t dosDateTime) {
  platform::FILETIME time{};
  // For 0x58210800 the date word is 0x5821, 1 January 2024, and the time word 0x0800, 01:00:00.
  platform::DosDateTimeToFileTime(static_cast<platform::WORD>(dosDateTime >> 16),
                                  static_cast<platform::WORD>(dosDateTime & 0xFFFF), &time);
  return time;
}

}  // namespace

std::string FormatDosMemberTimeText(std::uint32_t dosDateTime, EntryTimeForm form) {
  const platform::FILETIME time = DosFileTime(dosDateTime);
  platform::SYSTEMTIME fields{};
  platform::FileTimeToSystemTime(&time, &fields);
  return FormatEntryTimeText(fields.wYear, fields.wMonth, fields.wDay, fields.wHour, fields.wMinute, fields.wSecond,
                             form);
}

std::int64_t LocalDosTimeToUnixTime(std::uint32_t dosDateTime) {
  const platform::FILETIME local = DosFileTime(dosDateTime);
  platform::FILETIME utc{};
  platform::LocalFileTimeToFileTime(&local, &utc);
  return platform::TimeTFromFileTime(utc);
}

}  // namespace harrowg9
