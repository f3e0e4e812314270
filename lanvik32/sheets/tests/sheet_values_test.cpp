// Grouping, dollar amounts, 12-hour times and the locale's names and separators.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lanvik32/sheets/sheet_locale.h"
#include "lanvik32/sheets/sheet_values.h"
#include "platform/base/locale.h"

namespace {

using Grouper = void (*)(char*, std::size_t);

struct GroupingCase {
  Grouper grouper;
  const char* input;
  const char* expected;
};

// The rows fix the rules shared by the groupers: a minus sign takes no part in the counting of
// threes, digits after the point are never grouped, and an empty text stays empty. Where
// parentheses stand for the minus, the dollar sign goes inside them.
TEST(SheetValues, GroupingTable) {
  const GroupingCase cases[] = {
      {lanvik32::GroupThousands, "1234.50", "1,234.50"},
      {lanvik32::GroupThousands, "-1234567", "-1,234,567"},
      {lanvik32::GroupThousands, "123", "123"},
      {lanvik32::GroupThousands, "-123.4567", "-123.4567"},
      {lanvik32::GroupThousands, "", ""},
      {lanvik32::GroupThousandsParenthesized, "-1234.50", "(1,234.50)"},
      {lanvik32::GroupThousandsParenthesized, "1000", "1,000"},
      {lanvik32::FormatDollarAmount, "-1234.50", "($1,234.50)"},
      {lanvik32::FormatDollarAmount, "999999.9", "$999,999.9"},
  };
  for (const GroupingCase& c : cases) {
    char text[lanvik32::kSheetValueTextSize] = {};
    // The groupers edit in place and lengthen the text, so each input is copied into a full-size
    // buffer: "-1234.50" has 8 characters and becomes "($1,234.50)" with 11.
    std::strcpy(text, c.input);
    c.grouper(text, sizeof text);
    EXPECT_STREQ(text, c.expected) << c.input;
  }
}

TEST(SheetValues, GroupingCutsAtTheBufferInsteadOfOverrunning) {
  char text[12] = {};
  std::memset(text, '9', 11);
  // The size passed is smaller than the real array. Eleven nines would become "$99,999,999,999";
  // with 8 bytes, seven characters and the terminator fit, which leaves "$99,999". Byte 8 lies
  // just past the stated size and must keep its old digit.
  lanvik32::FormatDollarAmount(text, 8);
  EXPECT_STREQ(text, "$99,999");
  EXPECT_EQ(text[8], '9');
  // A full value-text buffer of digits grows by its commas and is still cut to the buffer.
  char wide[lanvik32::kSheetValueTextSize];
  std::memset(wide, '1', sizeof wide - 1);
  wide[sizeof wide - 1] = '\0';
  lanvik32::GroupThousandsParenthesized(wide, sizeof wide);
  EXPECT_EQ(std::strlen(wide), sizeof wide - 1);
}

// Hour 0 is shown as 12 AM and hour 12 as 12 PM, while 13 wraps to 1 PM. Hours carry no leading
// zero, but minutes and seconds keep two digits.
TEST(SheetValues, TwelveHourClock) {
  struct {
    unsigned hours, minutes, seconds;
    const char* shortText;
    const char* longText;
  } const cases[] = {
      {0, 5, 9, "12:05AM", "12:05:09AM"},
      {12, 0, 0, "12:00PM", "12:00:00PM"},
      {13, 30, 59, "1:30PM", "1:30:59PM"},
      {18, 0, 0, "6:00PM", "6:00:00PM"},
  };
  for (const auto& c : cases) {
    char text[lanvik32::kSheetValueTextSize];
    lanvik32::FormatTime12(text, sizeof text, c.hours, c.minutes);
    EXPECT_STREQ(text, c.shortText);
    lanvik32::FormatTime12Seconds(text, sizeof text, c.hours, c.minutes, c.seconds);
    EXPECT_STREQ(text, c.longText);
  }
  // "11:59:59PM" is cut to three characters and a terminator.
  char small[4];
  lanvik32::FormatTime12Seconds(small, sizeof small, 23, 59, 59);
  EXPECT_STREQ(small, "11:");
}

class SheetLocale : public ::testing::Test {
 protected:
  // The profile outlives a test, so it is reset even when an expectation has failed.
  void TearDown() override { platform::ResetUserLocaleProfile(); }
};

TEST_F(SheetLocale, NamesCountDaysFromSundayAndIgnoreIndexesOutOfRange) {
  platform::SetUserLocaleProfile(platform::LocaleProfile::EnglishUnitedStates());
  char text[100] = "untouched";
  lanvik32::GetDayName(0, text, sizeof text);
  EXPECT_STREQ(text, "Sunday");
  lanvik32::GetDayAbbreviation(6, text, sizeof text);
  EXPECT_STREQ(text, "Sat");
  lanvik32::GetMonthName(11, text, sizeof text);
  EXPECT_STREQ(text, "December");
  lanvik32::GetMonthAbbreviation(0, text, sizeof text);
  EXPECT_STREQ(text, "Jan");
  // A known text goes in first, so that a call with an index just outside the range, 12 or -1,
  // shows whether it wrote anything.
  std::strcpy(text, "untouched");
  lanvik32::GetMonthName(12, text, sizeof text);
  lanvik32::GetDayName(-1, text, sizeof text);
  EXPECT_STREQ(text, "untouched");
  // Four bytes hold three letters of "September" and the terminator.
  char tiny[4];
  lanvik32::GetMonthName(8, tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "Sep");
}

TEST_F(SheetLocale, SeparatorsSwapUnderAGermanLocaleOnly) {
  platform::SetUserLocaleProfile(platform::LocaleProfile::EnglishUnitedStates());
  char text[] = "(1,234.50)";
  lanvik32::LocalizeNumberSeparators(text);
  EXPECT_STREQ(text, "(1,234.50)");
  platform::SetUserLocaleProfile(platform::LocaleProfile::GermanGermany());
  // Both separators have to change in one pass. Replacing commas by points and then points by
  // commas would give "(1,234,50)" instead of "(1.234,50)".
  lanvik32::LocalizeNumberSeparators(text);
  EXPECT_STREQ(text, "(1.234,50)");
}

}  // namespace
