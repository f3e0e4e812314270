/*
 * Checks the texts made for byte sizes, decimal numbers and times. They depend on the user's
 * locale, so the fixture sets the English (United States) profile before each test and resets it
 * afterwards, even when a test has switched to another.
 */
#include "common/number_formatting.h"

#include <gtest/gtest.h>

#include "platform/base/locale.h"

namespace {

class NumberFormattingTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUserLocaleProfile(platform::LocaleProfile::EnglishUnitedStates()); }
  void TearDown() override { platform::ResetUserLocaleProfile(); }
};

TEST_F(NumberFormattingTest, ByteSizes) {
  // The unit changes at powers of ten while the division uses powers of 1024. So 999 stays in
  // bytes, but 1000 becomes 1000 / 1024 = 0.98KB.
  const struct {
    platform::ULONGLONG count;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},           {1, "1 bytes"},           {999, "999 bytes"},
      {1000, "0.98KB"},         {999999, "976.56KB"},     {1000000, "0.95MB"},
      {999999999, "953.67MB"},  {1000000000, "0.93GB"},   {5ULL << 30, "5.00GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.count), c.text) << c.count;
  platform::SetUserLocaleProfile(platform::LocaleProfile::GermanGermany());
  EXPECT_EQ(FormatByteSize(1000), "0,98KB");
}

TEST_F(NumberFormattingTest, DecimalNumbers) {
  const struct {
    double value;
    int decimals;
    bool group;
    const char* text;
  } cases[] = {
      {0.5, 2, false, "0.50"},       {1234.0, 0, true, "1,234"},      {1234567.891, 2, true, "1,234,567.89"},
      {-1234.5, 1, true, "-1,234.5"}, {1234.0, 0, false, "1234"},     {0.004, 2, false, "0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDecimalNumber(c.value, c.decimals, c.group), c.text) << c.value;
}

TEST_F(NumberFormattingTest, SystemTimeText) {
  platform::SYSTEMTIME time{};
  time.wYear = 2024;
  time.wMonth = 3;
  time.wDay = 7;
  time.wHour = 14;
  time.wMinute = 5;
  time.wSecond = 59;
  // The seconds are dropped, not rounded: 14:05:59 stays 2:05 PM.
  EXPECT_EQ(FormatSystemTimeText(time), "3/7/2024 2:05 PM");
}

}  // namespace
