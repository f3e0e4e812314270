/*
 * Formats a file's write time as UTC text and sets times from C times, leaving the file access to
 * GetPathTimes and SetPathTimes. The setters check the range of every given time before touching
 * the file.
 */
#include "platform/base/file_times_from_time_t.h"

#include <cstdio>
#include <ctime>

#include "platform/base/file_time_set.h"

namespace platform {
namespace {

// Latest year a file time can hold.
constexpr int kLastFileTimeYear = 30827;

// The C time must convert to a local calendar time that a file time can hold.
bool IsConvertible(std::int64_t cTime) {
  if (cTime < 0) return false;
  const std::time_t value = static_cast<std::time_t>(cTime);
  std::tm local{};
  // Fails when the year does not fit tm_year, so the sum below is only reached with a filled
  // structure.
  if (localtime_r(&value, &local) == nullptr) return false;
  return local.tm_year + 1900 <= kLastFileTimeYear;
}

}  // namespace

std::string FormatFileWriteTime(const std::string& fileName) {
  PathTimes times;
  if (!GetPathTimes(fileName, times)) return {};
  const std::time_t value = static_cast<std::time_t>(times.lastWrite);
  std::tm utc{};
  if (gmtime_r(&value, &utc) == nullptr) return {};
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0, hence the additions: 5 March 2024, 07:08:09 gives
  // "20240305070809".
  std::snprintf(text, sizeof text, "%4d%02d%02d%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

int SetFileWriteTimeFromTimeT(const std::string& fileName, std::int64_t writeTime) {
  if (!IsConvertible(writeTime)) return -1;
  // Both times are set together, so the present access time is read first and handed back, in
  // whole seconds.
  PathTimes times;
  if (!GetPathTimes(fileName, times)) return -1;
  times.lastWrite = writeTime;
  return SetPathTimes(fileName, times) ? 0 : -1;
}

int SetFileWriteTimeFromTimeT(const std::string& fileName, std::uint32_t writeTimeLow,
                              std::uint32_t writeTimeHigh) {
  // High half 1 and low half 0 give 4294967296. A high half with its top bit set turns negative in
  // the cast and is refused by the range check.
  const std::uint64_t value = (static_cast<std::uint64_t>(writeTimeHigh) << 32) | writeTimeLow;
  return SetFileWriteTimeFromTimeT(fileName, static_cast<std::int64_t>(value));
}

int SetFileTimesFromTimeT(const std::string& fileName, std::int64_t creationTime,
                          std::int64_t accessTime, std::int64_t writeTime) {
  if (!IsConvertible(writeTime) || !IsConvertible(accessTime) || !IsConvertible(creationTime))
    return -1;
  return SetPathTimes(fileName, {accessTime, writeTime}) ? 0 : -1;
}

}  // namespace platform
