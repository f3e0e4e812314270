#include "platform/base/times.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/last_error.h"

namespace platform {

namespace {

// FILETIME ticks between 1601-01-01 and 1970-01-01, and in a second.
constexpr ULONGLONG kTicksAt1970 = 116444736000000000ULL;
constexpr ULONGLONG kFileTimeTicksPerSecond = 10000000ULL;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kTicksPerSecond = static_cast<std::int64_t>(kFileTimeTicksPerSecond);
constexpr std::int64_t kTicksPerMillisecond = 10000;
// Days from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDays1601 = 134774;
constexpr ULONGLONG kMaxFileTime = 0x7FFFFFFFFFFFFFFFULL;

struct CivilDate {
  std::int64_t year;
  unsigned month;  // 1-12
  unsigned day;    // 1-31
};

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysInMonth(unsigned year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidCalendarTime(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                         unsigned second, unsigned millisecond) {
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) && hour < 24 &&
         minute < 60 && second < 60 && millisecond < 1000;
}

// Signed ticks relative to 1970 make the local-time arithmetic free of unsigned wrap-around.
std::int64_t TicksSince1970(ULONGLONG fileTime) {
  return static_cast<std::int64_t>(fileTime) - static_cast<std::int64_t>(kTicksAt1970);
}

std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
  std::int64_t quotient = value / divisor;
  if (value % divisor != 0 && (value < 0) != (divisor < 0)) --quotient;
  return quotient;
}

bool FileTimeFromTicksSince1970(std::int64_t ticks, FILETIME* fileTime) {
  const std::int64_t epoch = static_cast<std::int64_t>(kTicksAt1970);
  if (ticks < -epoch || ticks > static_cast<std::int64_t>(kMaxFileTime) - epoch) return false;
  *fileTime = U64ToFileTime(static_cast<ULONGLONG>(ticks + epoch));
  return true;
}

// The zone's offset from UTC, in seconds, at a UTC instant, as the C library has it.
std::optional<long> LibraryUtcOffsetAt(std::int64_t unixSeconds) {
  const std::time_t instant = static_cast<std::time_t>(unixSeconds);
  std::tm fields{};
  if (!localtime_r(&instant, &fields)) return std::nullopt;
  return fields.tm_gmtoff;
}

// The zone as last read, and the offsets of the UTC hours converted since: a backup's walk
// converts every file's time, and the files of a tree were mostly written within a few hours.
// An hour is kept only when its offset is the same at its first and its last second (zones
// never change twice within one hour), so the hour of a change is always asked of the library.
// tzset() reads the zone file's status on every call: the zone is read again at once when TZ
// changes, else at most once a second, and the kept hours go with every reading; a zone changed
// by another process (the system's, or the file TZ names) is seen within that second.
class ZoneOffsets {
 public:
  std::optional<long> At(std::int64_t unixSeconds) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Refresh();
    const std::int64_t hour = FloorDiv(unixSeconds, kSecondsPerHour);
    KeptHour& kept = hours_[static_cast<std::size_t>(hour) % hours_.size()];
    if (kept.valid && kept.hour == hour) return kept.offset;
    const std::optional<long> offset = LibraryUtcOffsetAt(unixSeconds);
    if (!offset) return offset;
    const std::optional<long> first = LibraryUtcOffsetAt(hour * kSecondsPerHour);
    const std::optional<long> last = LibraryUtcOffsetAt(hour * kSecondsPerHour + kSecondsPerHour - 1);
    if (first == offset && last == offset) kept = KeptHour{true, hour, *offset};
    return offset;
  }

 private:
  static constexpr std::int64_t kSecondsPerHour = 3600;
  struct KeptHour {
    bool valid = false;
    std::int64_t hour = 0;
    long offset = 0;
  };

  void Refresh() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    const std::int64_t nowMs = static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    const char* zone = std::getenv("TZ");
    const bool sameZone = zone != nullptr ? seenZone_ && *seenZone_ == zone : !seenZone_;
    if (read_ && sameZone && nowMs - readAt_ < 1000) return;
    tzset();
    seenZone_ = zone != nullptr ? std::optional<std::string>(zone) : std::nullopt;
    read_ = true;
    readAt_ = nowMs;
    hours_ = {};
  }

  std::mutex mutex_;
  std::optional<std::string> seenZone_;
  bool read_ = false;
  std::int64_t readAt_ = 0;
  std::array<KeptHour, 16> hours_{};
};

std::optional<long> UtcOffsetAt(std::int64_t unixSeconds) {
  static ZoneOffsets offsets;
  return offsets.At(unixSeconds);
}

bool FailInvalidParameter() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

}  // namespace

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  if (!fileTime || !systemTime) return FailInvalidParameter();
  const ULONGLONG ticks = FileTimeToU64(*fileTime);
  if (ticks > kMaxFileTime) return FailInvalidParameter();
  const std::int64_t totalSeconds = static_cast<std::int64_t>(ticks / kFileTimeTicksPerSecond);
  const std::int64_t daysSince1601 = totalSeconds / kSecondsPerDay;
  const std::int64_t secondOfDay = totalSeconds % kSecondsPerDay;
  const CivilDate date = CivilFromDays(daysSince1601 - kEpochDays1601);
  systemTime->wYear = static_cast<WORD>(date.year);
  systemTime->wMonth = static_cast<WORD>(date.month);
  systemTime->wDay = static_cast<WORD>(date.day);
  // 1601-01-01 was a Monday.
  systemTime->wDayOfWeek = static_cast<WORD>((daysSince1601 + 1) % 7);
  systemTime->wHour = static_cast<WORD>(secondOfDay / 3600);
  systemTime->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
  systemTime->wSecond = static_cast<WORD>(secondOfDay % 60);
  systemTime->wMilliseconds =
      static_cast<WORD>(ticks % kFileTimeTicksPerSecond / static_cast<ULONGLONG>(kTicksPerMillisecond));
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime) {
  if (!systemTime || !fileTime) return FailInvalidParameter();
  const SYSTEMTIME& st = *systemTime;
  if (st.wYear < 1601 || st.wYear > 30828 ||
      !IsValidCalendarTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds))
    return FailInvalidParameter();
  const std::int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) + kEpochDays1601;
  const std::int64_t seconds = days * kSecondsPerDay + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
  const ULONGLONG ticks = static_cast<ULONGLONG>(seconds) * kFileTimeTicksPerSecond +
                          static_cast<ULONGLONG>(st.wMilliseconds * kTicksPerMillisecond);
  if (ticks > kMaxFileTime) return FailInvalidParameter();
  *fileTime = U64ToFileTime(ticks);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
  if (!utc || !local || FileTimeToU64(*utc) > kMaxFileTime) return FailInvalidParameter();
  const std::int64_t ticks = TicksSince1970(FileTimeToU64(*utc));
  const std::optional<long> offset = UtcOffsetAt(FloorDiv(ticks, kTicksPerSecond));
  if (!offset || !FileTimeFromTicksSince1970(ticks + *offset * kTicksPerSecond, local))
    return FailInvalidParameter();
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
  if (!local || !utc || FileTimeToU64(*local) > kMaxFileTime) return FailInvalidParameter();
  const std::int64_t ticks = TicksSince1970(FileTimeToU64(*local));
  const std::int64_t wallSeconds = FloorDiv(ticks, kTicksPerSecond);
  // Offsets never reach a day, and zones do not change twice within two days: the offsets a day
  // either side are the only ones this wall-clock time can have been read with.
  const std::optional<long> before = UtcOffsetAt(wallSeconds - kSecondsPerDay);
  const std::optional<long> after = UtcOffsetAt(wallSeconds + kSecondsPerDay);
  if (!before || !after) return FailInvalidParameter();
  std::optional<long> chosen;
  for (const long offset : {*before, *after}) {
    if (UtcOffsetAt(wallSeconds - offset) != offset) continue;
    // The larger offset gives the earlier instant: the first of a repeated hour.
    if (!chosen || offset > *chosen) chosen = offset;
  }
  if (!chosen) chosen = before;
  if (!FileTimeFromTicksSince1970(ticks - *chosen * kTicksPerSecond, utc)) return FailInvalidParameter();
  return TRUE;
}

BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, FILETIME* fileTime) {
  if (!fileTime) return FailInvalidParameter();
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(1980 + (dosDate >> 9));
  st.wMonth = static_cast<WORD>((dosDate >> 5) & 0x0F);
  st.wDay = static_cast<WORD>(dosDate & 0x1F);
  st.wHour = static_cast<WORD>(dosTime >> 11);
  st.wMinute = static_cast<WORD>((dosTime >> 5) & 0x3F);
  st.wSecond = static_cast<WORD>((dosTime & 0x1F) * 2);
  return SystemTimeToFileTime(&st, fileTime);
}

BOOL FileTimeToDosDateTime(const FILETIME* fileTime, WORD* dosDate, WORD* dosTime) {
  if (!dosDate || !dosTime) return FailInvalidParameter();
  SYSTEMTIME st;
  if (!FileTimeToSystemTime(fileTime, &st)) return FALSE;
  if (st.wYear < 1980 || st.wYear > 2107) return FailInvalidParameter();
  *dosDate = static_cast<WORD>(((st.wYear - 1980) << 9) | (st.wMonth << 5) | st.wDay);
  *dosTime = static_cast<WORD>((st.wHour << 11) | (st.wMinute << 5) | (st.wSecond / 2));
  return TRUE;
}

void GetSystemTimeAsFileTime(FILETIME* fileTime) {
  if (!fileTime) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t ticks = static_cast<std::int64_t>(now.tv_sec) * kTicksPerSecond + now.tv_nsec / 100;
  if (!FileTimeFromTicksSince1970(ticks, fileTime)) *fileTime = FILETIME{};
}

void GetSystemTime(SYSTEMTIME* systemTime) {
  if (!systemTime) return;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  FileTimeToSystemTime(&now, systemTime);
}

void GetLocalTime(SYSTEMTIME* systemTime) {
  if (!systemTime) return;
  FILETIME now;
  FILETIME local;
  GetSystemTimeAsFileTime(&now);
  if (!FileTimeToLocalFileTime(&now, &local)) local = now;
  FileTimeToSystemTime(&local, systemTime);
}

FILETIME FileTimeFromTimeT(std::int64_t seconds) {
  const std::int64_t epochSeconds = static_cast<std::int64_t>(kTicksAt1970 / kFileTimeTicksPerSecond);
  const std::int64_t maxSeconds =
      static_cast<std::int64_t>(kMaxFileTime / kFileTimeTicksPerSecond) - epochSeconds;
  if (seconds < -epochSeconds) return FILETIME{};
  if (seconds > maxSeconds) seconds = maxSeconds;
  return U64ToFileTime(static_cast<ULONGLONG>((seconds + epochSeconds) * kTicksPerSecond));
}

std::int64_t TimeTFromFileTime(const FILETIME& fileTime) {
  const std::int64_t epochSeconds = static_cast<std::int64_t>(kTicksAt1970 / kFileTimeTicksPerSecond);
  return static_cast<std::int64_t>(FileTimeToU64(fileTime) / kFileTimeTicksPerSecond) - epochSeconds;
}

}  // namespace platform
