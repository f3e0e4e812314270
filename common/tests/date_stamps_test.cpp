/*
 * Checks how month-first date stamps are parsed and how they are turned into the user locale's
 * text. The fixture sets a German locale, whose day-first order with dots makes a swapped day and
 * month visible, and resets it after each test. Conversion is all or nothing, while ParseDateStamp
 * fills in whatever parts it can find.
 */
#include "common/date_stamps.h"

#include "platform/base/locale.h"

#include <gtest/gtest.h>

using platform::BOOL;
using platform::FALSE;
using platform::SYSTEMTIME;
using platform::TRUE;
using platform::WORD;

namespace {

class DateStamps : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUserLocaleProfile(platform::LocaleProfile::GermanGermany());
  }
  void TearDown() override { platform::ResetUserLocaleProfile(); }
};

// In "3/7/26 9:05" the 3 is the month, so the text begins "07.03.". A two-digit year is read as
// 19xx, a four-digit one as written, and seconds are left out of the text.
TEST_F(DateStamps, StampsBecomeTheLocalesShortDateAndTime) {
  const struct {
    const char* stamp;
    BOOL ok;
    const char* text;
  } cases[] = {
      {"3/7/26 9:05", TRUE, "07.03.1926 09:05"},
      {"03/07/2026 09:05", TRUE, "07.03.2026 09:05"},
      {" 3/07/26  9:05", TRUE, "07.03.1926 09:05"},  // as "%2u/%02u/%02u %2u:%02u" writes it
      {"12/31/2025 23:59:58", TRUE, "31.12.2025 23:59"},
      {"3/7 9:05", FALSE, ""},      // no second '/'
      {"3/7/26", FALSE, ""},        // no time
      {"13/7/26 9:05", FALSE, ""},  // no such month
  };
  for (const auto& c : cases) {
    // A value left from before shows that a rejected stamp empties the text rather than keeping
    // it.
    std::string text = "old";
    EXPECT_EQ(DateStampToLocaleText(c.stamp, text), c.ok) << c.stamp;
    EXPECT_EQ(text, c.text) << c.stamp;
  }
}

TEST_F(DateStamps, LongStampsAreReadWhole) {
  // The stamp is 215 characters long with the time at its very end, so a reader working on a
  // shortened copy would miss the time.
  const std::string stamp = "03/07/2026" + std::string(200, ' ') + "09:05";
  std::string text;
  EXPECT_TRUE(DateStampToLocaleTextLarge(stamp, text));
  EXPECT_TRUE(DateStampToLocaleText(stamp, text));
  EXPECT_EQ(text, "07.03.2026 09:05");
}

TEST_F(DateStamps, ParsingFillsThePartsThereAreAndKeepsTheRest) {
  const struct {
    const char* stamp;
    WORD year, month, day, hour, minute;
  } cases[] = {
      {"3/7/26 9:05", 1926, 3, 7, 9, 5},
      {"11/30/2024 17:45:12", 2024, 11, 30, 17, 45},
      {"11/30/24 17:45", 1924, 11, 30, 17, 45},
      {"4/5", 2000, 4, 2, 3, 4},       // only the month; the day ends with no second '/'
      {"4/5/2011", 2000, 4, 5, 3, 4},  // no blank ends the year
  };
  for (const auto& c : cases) {
    // Each field starts with its own value, so a part the stamp lacks can be recognised
    // afterwards. "4/5" sets the month to 4 and leaves day 2, year 2000 and 03:04 standing.
    SYSTEMTIME time{};
    time.wYear = 2000;
    time.wMonth = 1;
    time.wDay = 2;
    time.wHour = 3;
    time.wMinute = 4;
    time.wSecond = 5;
    time.wMilliseconds = 6;
    time.wDayOfWeek = 6;
    ParseDateStamp(time, c.stamp);
    EXPECT_EQ(time.wYear, c.year) << c.stamp;
    EXPECT_EQ(time.wMonth, c.month) << c.stamp;
    EXPECT_EQ(time.wDay, c.day) << c.stamp;
    EXPECT_EQ(time.wHour, c.hour) << c.stamp;
    EXPECT_EQ(time.wMinute, c.minute) << c.stamp;
    // Seconds and milliseconds are zeroed for every stamp, even for "17:45:12", which has seconds.
    EXPECT_EQ(time.wSecond, 0) << c.stamp;
    EXPECT_EQ(time.wMilliseconds, 0) << c.stamp;
    // The day of the week is not recalculated, so callers can't rely on it matching the parsed
    // date.
    EXPECT_EQ(time.wDayOfWeek, 6) << c.stamp;
  }
}

}  // namespace
