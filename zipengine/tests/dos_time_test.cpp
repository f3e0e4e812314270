// Member times: DOS words in local time, and what happens to times the words cannot hold.
#include <gtest/gtest.h>

#include "zipengine/dos_time.h"

namespace zipengine {
namespace {

// The year since 1980 sits from bit 9 up, the month in bits 5 to 8, the day in the low five.
constexpr std::uint16_t kFirstDate = (1 << 5) | 1;                // 1980-01-01
constexpr std::uint16_t kLastDate = (127 << 9) | (12 << 5) | 31;  // 2107-12-31

TEST(DosTime, TimesInRangeRoundTripToTheEvenSecond) {
  // The first time is a day into 1980 in UTC, so it stays in range in zones behind UTC. The odd
  // 1709647621 comes back as 1709647620.
  for (const std::int64_t t : {315619200LL, 1709647621LL, 4102444799LL}) {
    std::uint16_t date = 0, time = 0;
    UnixToDosTime(t, date, time);
    EXPECT_EQ(DosToUnixTime(date, time), t - t % 2) << t;
  }
}

TEST(DosTime, TimesOutsideTheYearsTheWordsHoldGoToTheNearestEnd) {
  std::uint16_t date = 0, time = 0;
  UnixToDosTime(0, date, time);
  EXPECT_EQ(date, kFirstDate);
  EXPECT_EQ(time, 0);
  UnixToDosTime(7258118400, date, time);  // 2200
  EXPECT_EQ(date, kLastDate);
  // Seconds are stored halved: 29 means 23:59:58.
  EXPECT_EQ(time, (23 << 11) | (59 << 5) | 29);
}

TEST(DosTime, AnEmptyMonthOrDayIsTheFirst) {
  EXPECT_EQ(DosToUnixTime(0, 0), DosToUnixTime(kFirstDate, 0));
  // Year 44, month 0, day 3 reads as 2024-01-03.
  EXPECT_EQ(DosToUnixTime((44 << 9) | 3, 0), DosToUnixTime((44 << 9) | (1 << 5) | 3, 0));
}

}  // namespace
}  // namespace zipengine
