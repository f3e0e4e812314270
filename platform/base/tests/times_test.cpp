/*
 * Checks conversions between FILETIME ticks, calendar fields, DOS date and time words, time_t and
 * local time. Small helpers build the inputs, and most results are compared as 64-bit tick counts,
 * so that a difference of a single tick fails. The local time tests switch the TZ variable, which
 * the whole process shares, and put it back when their scope ends; they must not run beside other
 * threads that read the environment or the zone.
 */
#include "platform/base/times.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/base/last_error.h"

namespace platform {
namespace {

// A tick is 100 nanoseconds and the count starts in 1601: 11644473600 seconds up to 1970, times
// 10000000 ticks.
constexpr ULONGLONG kTicksAt1970 = 116444736000000000ULL;  // FILETIME of 1970-01-01
constexpr ULONGLONG kTicksPerSecond = 10000000ULL;

// Sets TZ for one test and puts the previous value back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // The value is copied before setenv, which may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    // localtime_r need not look at TZ by itself, so the C library is told of the change here.
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_)
      setenv("TZ", previous_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Empty means that TZ was not set at all, which is not the same as set to an empty value; the
  // destructor then removes the variable.
  std::optional<std::string> previous_;
};

// Nothing is checked here, because the rejection test passes impossible values such as month 13 or
// hour 24 through it.
SYSTEMTIME Calendar(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0,
                    WORD millisecond = 0) {
  SYSTEMTIME st;
  st.wYear = year;
  st.wMonth = month;
  st.wDay = day;
  st.wHour = hour;
  st.wMinute = minute;
  st.wSecond = second;
  st.wMilliseconds = millisecond;
  return st;
}

FILETIME ToFileTime(const SYSTEMTIME& st) {
  FILETIME ft;
  // ASSERT_TRUE would not compile here, since it returns without a value and this function has to
  // return one.
  EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
  return ft;
}

// The weekday is part of the text, so comparing texts also checks the day of the week that a
// conversion worked out.
std::string Text(const SYSTEMTIME& st) {
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u dow%u", st.wYear, st.wMonth, st.wDay,
                st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, st.wDayOfWeek);
  return text;
}

TEST(TimesTest, FileTimeAndSystemTimeConvertBothWays) {
  struct Case {
    ULONGLONG ticks;
    const char* calendar;
  };
  // The tick counts are whole milliseconds, because SYSTEMTIME holds nothing finer and the way
  // back must give the same count. That is why 5807 is taken from the largest signed value,
  // 9223372036854775807: it leaves a multiple of 10000 ticks, the last full millisecond.
  const Case cases[] = {
      {0, "1601-01-01 00:00:00.000 dow1"},
      {kTicksAt1970, "1970-01-01 00:00:00.000 dow4"},
      {kTicksAt1970 + 951827696789ULL * 10000, "2000-02-29 12:34:56.789 dow2"},
      {0x7FFFFFFFFFFFFFFFULL - 5807, "30828-09-14 02:48:05.477 dow4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calendar);
    const FILETIME ft = U64ToFileTime(c.ticks);
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    EXPECT_EQ(Text(st), c.calendar);
    EXPECT_EQ(FileTimeToU64(ToFileTime(st)), c.ticks);
  }
}

TEST(TimesTest, RejectsOutOfRangeValues) {
  // This is the first value with the top bit set, one above the largest that is accepted as a
  // time.
  const FILETIME tooLarge = U64ToFileTime(0x8000000000000000ULL);
  SYSTEMTIME st;
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(FileTimeToSystemTime(&tooLarge, &st));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // The first two lie just outside the range: the day before 1601 begins, and the second after the
  // last time, 02:48:05.477. The year 2100 has no 29 February, being divisible by 100 but not by
  // 400.
  const SYSTEMTIME invalid[] = {
      Calendar(1600, 12, 31),
      Calendar(30828, 9, 14, 2, 48, 6),
      Calendar(2024, 0, 1),
      Calendar(2024, 13, 1),
      Calendar(2100, 2, 29),
      Calendar(2023, 4, 31),
      Calendar(2024, 1, 1, 24),
      Calendar(2024, 1, 1, 0, 60),
      Calendar(2024, 1, 1, 0, 0, 0, 1000),
  };
  for (const SYSTEMTIME& bad : invalid) {
    FILETIME ft;
    EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft)) << Text(bad);
  }
  // The year 2000 is divisible by 400 and so keeps its leap day, unlike 2100 above.
  FILETIME leapDay;
  const SYSTEMTIME leap = Calendar(2000, 2, 29);
  EXPECT_TRUE(SystemTimeToFileTime(&leap, &leapDay));
}

TEST(TimesTest, DosDateAndTimeWords) {
  struct Case {
    SYSTEMTIME calendar;
    WORD date;
    WORD time;
  };
  // The date word holds the years since 1980 from bit 9, the month from bit 5 and the day below;
  // the time word holds the hour from bit 11, the minute from bit 5 and half the seconds. So
  // 2107-12-31 is 127 << 9 | 12 << 5 | 31 = 0xFF9F, and 58 seconds are stored as 29.
  const Case cases[] = {
      {Calendar(1980, 1, 1), 0x0021, 0x0000},
      {Calendar(2107, 12, 31, 23, 59, 58), 0xFF9F, 0xBF7D},
      {Calendar(2024, 2, 29, 13, 45, 30), ((2024 - 1980) << 9) | (2 << 5) | 29, (13 << 11) | (45 << 5) | 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.calendar));
    WORD date = 0;
    WORD time = 0;
    const FILETIME ft = ToFileTime(c.calendar);
    ASSERT_TRUE(FileTimeToDosDateTime(&ft, &date, &time));
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(time, c.time);
    FILETIME back;
    ASSERT_TRUE(DosDateTimeToFileTime(date, time, &back));
    // The way back is exact only because the cases have even seconds and no milliseconds.
    EXPECT_EQ(FileTimeToU64(back), FileTimeToU64(ft));
  }

  // DOS time keeps two-second steps: an odd second and the milliseconds are dropped.
  WORD date = 0;
  WORD time = 0;
  // 31.999 seconds become 15, which reads back as 30; rounding up would give 16.
  const FILETIME odd = ToFileTime(Calendar(2024, 2, 29, 13, 45, 31, 999));
  ASSERT_TRUE(FileTimeToDosDateTime(&odd, &date, &time));
  EXPECT_EQ(time, (13 << 11) | (45 << 5) | 15);

  // These are the last second before the DOS range and the first day after it: 2108 would need
  // year 128, and seven bits end at 127.
  for (const SYSTEMTIME& outside : {Calendar(1979, 12, 31, 23, 59, 59), Calendar(2108, 1, 1)}) {
    const FILETIME ft = ToFileTime(outside);
    EXPECT_FALSE(FileTimeToDosDateTime(&ft, &date, &time)) << Text(outside);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }

  // Words no calendar has: month 0 and 13, day 0, 30 February, hour 24, minute 60, second 60.
  const WORD badDates[] = {0x0001, (13 << 5) | 1, 1 << 5, (44 << 9) | (2 << 5) | 30};
  for (const WORD badDate : badDates) {
    FILETIME ft;
    EXPECT_FALSE(DosDateTimeToFileTime(badDate, 0, &ft)) << badDate;
  }
  // The seconds field counts in twos, so 30 stands for second 60.
  const WORD badTimes[] = {24 << 11, 60 << 5, 30};
  for (const WORD badTime : badTimes) {
    FILETIME ft;
    // 0x0021 is the valid date 1980-01-01, so only the time word can cause the refusal.
    EXPECT_FALSE(DosDateTimeToFileTime(0x0021, badTime, &ft)) << badTime;
  }
}

TEST(TimesTest, LocalTimeFollowsDaylightSavingOfTheInstant) {
  ScopedTimeZone zone("Europe/Berlin");
  struct Case {
    SYSTEMTIME utc;
    SYSTEMTIME local;
  };
  const Case cases[] = {
      {Calendar(2025, 1, 15, 11, 0), Calendar(2025, 1, 15, 12, 0)},
      {Calendar(2025, 7, 1, 10, 0, 0, 250), Calendar(2025, 7, 1, 12, 0, 0, 250)},
      // Spring forward: 02:00 CET becomes 03:00 CEST at 01:00 UTC.
      {Calendar(2025, 3, 30, 0, 59, 59), Calendar(2025, 3, 30, 1, 59, 59)},
      {Calendar(2025, 3, 30, 1, 0, 0), Calendar(2025, 3, 30, 3, 0, 0)},
      // Fall back: 03:00 CEST becomes 02:00 CET at 01:00 UTC.
      {Calendar(2025, 10, 26, 0, 59, 59), Calendar(2025, 10, 26, 2, 59, 59)},
      {Calendar(2025, 10, 26, 1, 0, 0), Calendar(2025, 10, 26, 2, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.utc));
    const FILETIME utc = ToFileTime(c.utc);
    FILETIME local;
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    // A local FILETIME is the wall clock's reading encoded as if it were UTC, so ToFileTime, which
    // knows no zone, can build the expected value.
    EXPECT_EQ(FileTimeToU64(local), FileTimeToU64(ToFileTime(c.local)));
  }

  // Local to UTC, including the hour that does not exist and the hour that occurs twice.
  const Case reverse[] = {
      {Calendar(2025, 1, 15, 11, 0), Calendar(2025, 1, 15, 12, 0)},
      {Calendar(2025, 3, 30, 1, 30), Calendar(2025, 3, 30, 2, 30)},    // skipped: read as CET
      {Calendar(2025, 10, 26, 0, 30), Calendar(2025, 10, 26, 2, 30)},  // repeated: the first one
      {Calendar(2025, 10, 26, 2, 0), Calendar(2025, 10, 26, 3, 0)},
  };
  // The skipped 02:30 less the winter offset of one hour is 01:30 UTC. The repeated 02:30 is read
  // with the summer offset of two hours, giving 00:30 UTC; its second occurrence would be 01:30
  // UTC.
  for (const Case& c : reverse) {
    SCOPED_TRACE(Text(c.local));
    const FILETIME local = ToFileTime(c.local);
    FILETIME utc;
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
    EXPECT_EQ(FileTimeToU64(utc), FileTimeToU64(ToFileTime(c.utc)));
  }
}

// Conversions are kept per hour: times on both sides of a change, in hours already converted and
// in the hour of the change itself, each give the offset of their own instant. The zones change at
// a full hour, at a half hour and at odd minutes of UTC.
TEST(TimesTest, LocalTimeKeepsTheOffsetOfEachInstantAroundChanges) {
  struct Zone {
    const char* tz;
    std::int64_t change;  // a change of offset, seconds since 1970 (UTC)
  };
  const Zone zones[] = {
      {"Europe/Berlin", 1743296400},                           // 2025-03-30 01:00 UTC
      {"Europe/Berlin", 1761440400},                           // 2025-10-26 01:00 UTC
      {"Australia/Adelaide", 1759595400},                      // 2025-10-04 16:30 UTC
      {"XST-1:00XDT,M3.5.0/2:17,M10.5.0/3:41", 1743297420},   // 2025-03-30 01:17 UTC
      {"XST-1:00XDT,M3.5.0/2:17,M10.5.0/3:41", 1761442860},   // 2025-10-26 01:41 UTC
  };
  for (const Zone& zone : zones) {
    SCOPED_TRACE(zone.tz);
    ScopedTimeZone scoped(zone.tz);
    // The C library's own offset for the instant is the reference; it depends on the zone that
    // scoped has just set.
    const auto expectedOffset = [](std::int64_t seconds) {
      const std::time_t instant = static_cast<std::time_t>(seconds);
      std::tm fields{};
      EXPECT_NE(localtime_r(&instant, &fields), nullptr);
      return static_cast<std::int64_t>(fields.tm_gmtoff);
    };
    // Makes sure that change is the first second with the new offset; otherwise the loops below
    // would cross no change and prove little.
    ASSERT_NE(expectedOffset(zone.change - 1), expectedOffset(zone.change));
    // Back and forth across the change, so that every hour is met both new and kept.
    for (const std::int64_t step : {std::int64_t{59}, std::int64_t{-61}, std::int64_t{601}, std::int64_t{-1}}) {
      for (std::int64_t at = zone.change - 2 * 3600; at <= zone.change + 2 * 3600; at += step > 0 ? step : -step) {
        // A negative step walks backwards by mirroring at around the change: the first value,
        // change - 7200, becomes change + 7200. Steps of 59, 61 and 601 seconds do not divide an
        // hour, so they land on shifting minutes and seconds.
        const std::int64_t seconds = step > 0 ? at : 2 * zone.change - at;
        const FILETIME utc = FileTimeFromTimeT(seconds);
        FILETIME local;
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local)) << seconds;
        // The difference between the local and the UTC count is the offset applied: for Berlin in
        // March 2025, 3600 up to the change and 7200 from it on.
        EXPECT_EQ(TimeTFromFileTime(local) - seconds, expectedOffset(seconds)) << seconds;
      }
    }
  }
}

// The same instant is converted under two zones in one process, so an offset kept from the first
// would fail the second: New York is four hours behind UTC in July, which makes 10:00 into 06:00.
TEST(TimesTest, LocalTimeRespectsAChangedTimeZone) {
  const FILETIME utc = ToFileTime(Calendar(2025, 7, 1, 10, 0));
  FILETIME local;
  {
    ScopedTimeZone zone("UTC");
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    EXPECT_EQ(FileTimeToU64(local), FileTimeToU64(utc));
  }
  {
    ScopedTimeZone zone("America/New_York");
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    EXPECT_EQ(FileTimeToU64(local), FileTimeToU64(ToFileTime(Calendar(2025, 7, 1, 6, 0))));
  }
}

// The zone is kept between conversions, yet a TZ changed without tzset() is seen by the next one.
TEST(TimesTest, LocalTimeFollowsTzChangedBetweenConversions) {
  // Its destructor also undoes the plain setenv and unsetenv calls below.
  const ScopedTimeZone zone("Europe/Paris");
  const FILETIME utc = ToFileTime(Calendar(2025, 1, 15, 10, 0));
  const auto localHour = [&] {
    FILETIME local;
    SYSTEMTIME fields;
    // The && keeps local from being read when the first conversion fails; -1 then matches no
    // expected hour.
    return FileTimeToLocalFileTime(&utc, &local) && FileTimeToSystemTime(&local, &fields) ? int{fields.wHour} : -1;
  };
  EXPECT_EQ(localHour(), 11);
  setenv("TZ", "Asia/Tokyo", 1);
  EXPECT_EQ(localHour(), 19);
  unsetenv("TZ");
  setenv("TZ", "UTC", 1);
  EXPECT_EQ(localHour(), 10);
}

TEST(TimesTest, TimeTAndFileTime) {
  EXPECT_EQ(FileTimeToU64(FileTimeFromTimeT(0)), kTicksAt1970);
  EXPECT_EQ(FileTimeToU64(FileTimeFromTimeT(-1)), kTicksAt1970 - kTicksPerSecond);
  // This instant lies before 1601, which a FILETIME cannot express, so the result is held at 0.
  EXPECT_EQ(FileTimeToU64(FileTimeFromTimeT(-20000000000LL)), 0u);
  EXPECT_EQ(TimeTFromFileTime(FileTimeFromTimeT(1700000000)), 1700000000);
  // One tick before 1970 rounds down to -1; plain integer division would cut towards zero and give
  // 0.
  EXPECT_EQ(TimeTFromFileTime(U64ToFileTime(kTicksAt1970 - 1)), -1);
  EXPECT_EQ(TimeTFromFileTime(FILETIME{}), -11644473600LL);
}

}  // namespace
}  // namespace platform
