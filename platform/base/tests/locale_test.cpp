/*
 * Checks how dates, times and numbers are written under a locale profile, and how a profile is
 * read from the environment. The formatters take the profile that SetUserLocaleProfile put in
 * place, so a test sets one through ScopedProfile before it formats. The environment tests go the
 * other way: they set locale variables through ScopedEnvironment and look at the fields that
 * FromEnvironment fills. Profile, variables and last error outlive a single call, which is why
 * guards restore the first two and tests reset the third.
 */
#include "platform/base/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "hgtest/test_root.h"
#include "platform/base/last_error.h"

namespace platform {
namespace {

// Uses a profile for one test and returns to the environment's afterwards.
class ScopedProfile {
 public:
  explicit ScopedProfile(const LocaleProfile& profile) { SetUserLocaleProfile(profile); }
  // This does not bring back a profile set earlier, so guards must not be nested: the end of the
  // inner one would also drop the outer one's profile.
  ~ScopedProfile() { ResetUserLocaleProfile(); }
};

// Sets environment variables for one test and puts the previous values back.
class ScopedEnvironment {
 public:
  void Set(const char* name, const std::string& value) {
    // Only the first Set of a name saves the old value. A test may set LC_ALL twice, and saving
    // again would keep the test's own value as the one to restore.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      // The text is copied because a later setenv may invalidate the pointer from getenv. nullopt
      // marks a variable that was not set, which the destructor removes again.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// The fixed weekday 3 would be a Wednesday, counted from Sunday as 0, while 7 March 2026 is
// expected as "Samstag". A formatter that trusted the field would fail the tests.
SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0) {
  SYSTEMTIME st;
  st.wYear = year;
  st.wMonth = month;
  st.wDay = day;
  st.wHour = hour;
  st.wMinute = minute;
  st.wSecond = second;
  st.wDayOfWeek = 3;  // wrong on purpose: the formatters compute it
  return st;
}

const LocaleProfile kEnglish = LocaleProfile::EnglishUnitedStates();
const LocaleProfile kGerman = LocaleProfile::GermanGermany();

TEST(LocaleTest, DatesInEachProfile) {
  struct Case {
    const LocaleProfile* profile;
    SYSTEMTIME date;
    DWORD flags;
    const char* picture;
    const char* expected;
  };
  // Without a picture the flags choose one from the profile; with a picture the flags are 0.
  // Quoted text is copied and a doubled quote inside it gives one, so 'It''s' becomes It's. For
  // 2005, yy gives 05 and y gives 5. gg adds nothing, but the blank before it stays.
  const Case cases[] = {
      {&kEnglish, At(2026, 3, 7), DATE_SHORTDATE, nullptr, "3/7/2026"},
      {&kEnglish, At(1926, 3, 7), DATE_LONGDATE, nullptr, "Sunday, March 7, 1926"},
      {&kGerman, At(2026, 3, 7), DATE_SHORTDATE, nullptr, "07.03.2026"},
      {&kGerman, At(2026, 3, 7), DATE_LONGDATE, nullptr, "Samstag, 7. M\xC3\xA4rz 2026"},
      {&kEnglish, At(2005, 12, 1), 0, "ddd d MMM yy, y", "Thu 1 Dec 05, 5"},
      {&kGerman, At(2005, 12, 1), 0, "dddd', der 'dd'.' MMMM yyyy", "Donnerstag, der 01. Dezember 2005"},
      {&kEnglish, At(2024, 2, 29), 0, "'It''s' yyyy-MM-dd gg", "It's 2024-02-29 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ScopedProfile profile(*c.profile);
    EXPECT_EQ(FormatDate(c.date, c.flags, c.picture), c.expected);
  }
}

TEST(LocaleTest, TimesInEachProfile) {
  struct Case {
    const LocaleProfile* profile;
    SYSTEMTIME time;
    DWORD flags;
    const char* expected;
  };
  // On the 12-hour clock, hour 0 is written as 12 AM and hour 12 stays 12. Leaving out a part also
  // takes its separator: 21:05:04 without minutes and seconds is "9 PM". Forcing the 24-hour clock
  // drops the marker too.
  const Case cases[] = {
      {&kEnglish, At(2026, 3, 7, 9, 5, 4), 0, "9:05:04 AM"},
      {&kEnglish, At(2026, 3, 7, 9, 5, 4), TIME_NOSECONDS, "9:05 AM"},
      {&kEnglish, At(2026, 3, 7, 21, 5, 4), TIME_NOMINUTESORSECONDS, "9 PM"},
      {&kEnglish, At(2026, 3, 7, 0, 0, 0), TIME_NOSECONDS, "12:00 AM"},
      {&kEnglish, At(2026, 3, 7, 12, 30, 0), TIME_NOSECONDS | TIME_NOTIMEMARKER, "12:30"},
      {&kEnglish, At(2026, 3, 7, 21, 5, 4), TIME_FORCE24HOURFORMAT, "21:05:04"},
      {&kGerman, At(2026, 3, 7, 9, 5, 4), 0, "09:05:04"},
      {&kGerman, At(2026, 3, 7, 9, 5, 4), TIME_NOSECONDS, "09:05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ScopedProfile profile(*c.profile);
    EXPECT_EQ(FormatTime(c.time, c.flags), c.expected);
  }

  // The guards in the loop have already reset the profile, so the checks below need one of their
  // own.
  ScopedProfile profile(kEnglish);
  // A marker in front loses the blank after it; one-letter markers take the first character.
  EXPECT_EQ(FormatTime(At(2026, 3, 7, 13, 7, 0), TIME_NOTIMEMARKER, "tt h:mm"), "1:07");
  // hh writes 13 as 01 and the quoted h is copied as text.
  EXPECT_EQ(FormatTime(At(2026, 3, 7, 13, 7, 0), 0, "hh'h'mm t"), "01h07 P");
}

TEST(LocaleTest, InvalidDatesAndTimesAreRefused) {
  ScopedProfile profile(kEnglish);
  // In order: a 29 February outside a leap year, a month past 12, a year before 1601, where
  // Windows system times begin, and a day 0.
  for (const SYSTEMTIME& bad : {At(2023, 2, 29), At(2026, 13, 1), At(1600, 1, 1), At(2026, 1, 0)}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(FormatDate(bad, DATE_SHORTDATE), "");
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  SetLastError(ERROR_SUCCESS);
  // Hours end at 23; 24 is not taken as midnight.
  EXPECT_EQ(FormatTime(At(2026, 1, 1, 24, 0, 0), 0), "");
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(LocaleTest, NumbersRoundAndGroup) {
  struct Case {
    const LocaleProfile* profile;
    const char* value;
    const char* expected;
  };
  // Halves round away from zero, and the carry can add a digit and with it a group: 999.995
  // becomes 1,000.00. A value that rounds to zero loses its minus, so -0.004 gives 0.00. The
  // 30-digit value is beyond the built-in integer types and must still come out with every digit.
  const Case cases[] = {
      {&kEnglish, "1234567.891", "1,234,567.89"},
      {&kGerman, "1234567.891", "1.234.567,89"},
      {&kEnglish, "-0.5", "-0.50"},
      {&kEnglish, ".005", "0.01"},
      {&kEnglish, "-0.004", "0.00"},
      {&kEnglish, "999.995", "1,000.00"},
      {&kEnglish, "0012", "12.00"},
      {&kEnglish, "123456789012345678901234567890", "123,456,789,012,345,678,901,234,567,890.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ScopedProfile profile(*c.profile);
    EXPECT_EQ(FormatNumber(c.value), c.expected);
  }

  NUMBERFMT indian;
  indian.NumDigits = 0;
  // 32 means a last group of three digits and groups of two before it. -1234567.5 rounds to
  // 1234568, is split as 12,34,568, and order 0 puts it in brackets.
  indian.Grouping = 32;
  indian.NegativeOrder = 0;
  EXPECT_EQ(FormatNumber("-1234567.5", &indian), "(12,34,568)");
  NUMBERFMT bare;
  // Without the leading zero, 0.25 starts at the point; three digits pad it to .250, and order 4
  // puts the minus behind, after a blank.
  bare.LeadingZero = 0;
  bare.Grouping = 0;
  bare.NumDigits = 3;
  bare.NegativeOrder = 4;
  EXPECT_EQ(FormatNumber("-0.25", &bare), ".250 -");
  EXPECT_EQ(FormatNumber("1234567", &bare), "1234567.000");

  LocaleProfile onlyFirstGroup = kEnglish;
  // Without a closing ";0" the group is not repeated, so the digits left of the first separator
  // stay together.
  onlyFirstGroup.grouping = "3";
  ScopedProfile profile(onlyFirstGroup);
  EXPECT_EQ(FormatNumber("1234567"), "1234,567.00");

  // Accepted is one optional minus, then digits with at most one point, and at least one digit.
  // Blanks, a plus and exponents are refused, not skipped.
  for (const char* bad : {"", "-", ".", "1e5", "--1", "1.2.3", " 1", "abc", "+1"}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(FormatNumber(bad), "") << bad;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << bad;
  }
}

TEST(LocaleTest, LocaleValuesAndBufferForms) {
  ScopedProfile profile(kGerman);
  EXPECT_EQ(LocaleValue(LOCALE_SMONDECIMALSEP), ",");
  // The override flag is not part of the value's number and must not disturb the lookup.
  EXPECT_EQ(LocaleValue(LOCALE_SMONTHOUSANDSEP | LOCALE_NOUSEROVERRIDE), ".");
  EXPECT_EQ(LocaleValue(LOCALE_SDAYNAME1), "Montag");
  // Day values are numbered from Monday, so adding 6 gives Sunday; by the same count the first day
  // of the week is reported as "0".
  EXPECT_EQ(LocaleValue(LOCALE_SABBREVDAYNAME1 + 6), "So");
  EXPECT_EQ(LocaleValue(LOCALE_SMONTHNAME1 + 2), "M\xC3\xA4rz");
  EXPECT_EQ(LocaleValue(LOCALE_IFIRSTDAYOFWEEK), "0");
  EXPECT_EQ(LocaleValue(LOCALE_S1159), "");
  // An unknown number gives nullopt, which keeps it apart from a known value that has no text.
  EXPECT_EQ(LocaleValue(0x7777), std::nullopt);

  char buffer[40];
  const SYSTEMTIME date = At(2026, 3, 7, 9, 5, 4);
  // With size 0 nothing is written and the needed size comes back, terminator included: 10
  // characters and 1 make 11.
  EXPECT_EQ(GetDateFormat(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, nullptr, 0), 11);
  ASSERT_EQ(GetDateFormat(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, buffer, 40), 11);
  EXPECT_STREQ(buffer, "07.03.2026");
  ASSERT_EQ(GetTimeFormat(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &date, nullptr, buffer, 40), 6);
  EXPECT_STREQ(buffer, "09:05");
  ASSERT_EQ(GetNumberFormat(LOCALE_USER_DEFAULT, 0, "1234.5", nullptr, buffer, 40), 9);
  EXPECT_STREQ(buffer, "1.234,50");
  ASSERT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 40), 2);
  EXPECT_STREQ(buffer, ",");
  EXPECT_GT(GetDateFormat(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, buffer, 40), 1);  // now

  SetLastError(ERROR_SUCCESS);
  // One byte short of the 11 needed: the call fails instead of cutting the text.
  EXPECT_EQ(GetDateFormat(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, buffer, 10), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetNumberFormat(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, buffer, 40), 0);
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, 0x7777, buffer, 40), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(LocaleTest, PlainCLocaleGivesEnglishUnitedStates) {
  for (const char* name : {"C", "POSIX", "C.UTF-8"}) {
    ScopedEnvironment environment;
    environment.Set("LC_ALL", name);
    const LocaleProfile profile = LocaleProfile::FromEnvironment();
    EXPECT_EQ(profile.shortDate, kEnglish.shortDate) << name;
    // The C locale itself has no thousands separator, so the comma shows that the built-in English
    // profile took its place.
    EXPECT_EQ(profile.thousandSeparator, ",") << name;
    EXPECT_EQ(profile.monthNames, kEnglish.monthNames) << name;
  }
}

// A German locale built for the test (in Latin-1, so the names are converted to UTF-8 on the way).
TEST(LocaleTest, ProfileFollowsTheEnvironmentLocale) {
  const bool sources = std::filesystem::exists("/usr/share/i18n/locales/de_DE");
  if (!sources) hgtest::PeerMissing("the locale sources of the locales package");
  if (!sources || !hgtest::HaveProgram("localedef")) GTEST_SKIP() << "the locales package is not installed";
  const std::string folder = hgtest::MakeTempDir("locales");
  hgtest::WriteFile(folder + "/source",
                    "LC_TIME\ncopy \"de_DE\"\nEND LC_TIME\n"
                    "LC_NUMERIC\ncopy \"de_DE\"\nEND LC_NUMERIC\n"
                    "LC_MONETARY\ncopy \"de_DE\"\nEND LC_MONETARY\n");
  // -c: the other categories are left out on purpose, which localedef reports as warnings.
  const std::string command = "localedef -c -i '" + folder + "/source' -f ISO-8859-1 '" + folder +
                              "/de_DE.ISO-8859-1' >/dev/null 2>&1";
  // The command's status is not looked at, since warnings are expected; the compiled LC_TIME shows
  // whether it worked.
  std::system(command.c_str());
  ASSERT_TRUE(std::filesystem::exists(folder + "/de_DE.ISO-8859-1/LC_TIME"));

  ScopedEnvironment environment;
  // LOCPATH makes the C library look for compiled locales in this folder, where the name given in
  // LC_ALL must match the subfolder.
  environment.Set("LOCPATH", folder);
  environment.Set("LC_ALL", "de_DE.ISO-8859-1");
  const LocaleProfile profile = LocaleProfile::FromEnvironment();
  EXPECT_EQ(profile.shortDate, "dd.MM.yyyy");
  EXPECT_EQ(profile.longDate, "dddd, d. MMMM yyyy");
  EXPECT_EQ(profile.timeFormat, "HH:mm:ss");
  EXPECT_EQ(profile.monthNames[2], "M\xC3\xA4rz");
  EXPECT_EQ(profile.dayNames[0], "Sonntag");
  // Here days count from Sunday, as dayNames does, so Monday is 1, unlike the "0" of
  // LOCALE_IFIRSTDAYOFWEEK.
  EXPECT_EQ(profile.firstDayOfWeek, 1u);
  EXPECT_EQ(profile.decimalSeparator, ",");
  EXPECT_EQ(profile.thousandSeparator, ".");
  EXPECT_EQ(profile.grouping, "3;0");
  EXPECT_EQ(profile.monetaryDecimalSeparator, ",");
  EXPECT_EQ(profile.monetaryThousandSeparator, ".");

  // The categories are read one by one: numbers may come from another locale than dates.
  environment.Set("LC_ALL", "");
  // LC_ALL outranks the variables of the single categories, so these decide only once it names no
  // locale.
  environment.Set("LC_TIME", "de_DE.ISO-8859-1");
  environment.Set("LC_NUMERIC", "C");
  environment.Set("LC_MONETARY", "C");
  const LocaleProfile mixed = LocaleProfile::FromEnvironment();
  EXPECT_EQ(mixed.shortDate, "dd.MM.yyyy");
  EXPECT_EQ(mixed.decimalSeparator, ".");
}

}  // namespace
}  // namespace platform
