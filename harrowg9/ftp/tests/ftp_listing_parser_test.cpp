// Listing lines of every format the parsers know, the fallback parser, and whole listings as the
// servers send them. The LIST fixtures in tests/data were captured from vsftpd 3.0.3 and
// pyftpdlib 1.5.7 (TYPE A, LIST of a folder holding "a.txt" of 6 bytes, "big file.bin" of
// 70000 bytes and the folder "sub", all dated 2021-03-04).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "harrowg9/ftp/ftp_list_parser.h"
#include "harrowg9/ftp/listing_entries.h"
#include "harrowg9/ftp/listing_time.h"
#include "harrowg9/ftp/loose_list_parser.h"
#include "hgtest/test_root.h"

namespace harrowg9 {
namespace {

// Local time is UTC here, so a parsed wall-clock reading and its C time agree.
const bool kUtc = [] {
  // Set before the test bodies run, because the case tables work out their expected times while a
  // test is running.
  setenv("TZ", "UTC", 1);
  tzset();
  return true;
}();

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kMinute = 60;

// Takes months from 1, while CalendarSeconds counts them from 0: Date(2021, 3, 4) passes month 2
// and gives midnight on 4 March 2021. GuessYearDate in the tables is called with the zero-based
// month directly, so 29 January is (0, 29).
std::int64_t Date(int year, int month, int day) { return CalendarSeconds(year, month - 1, day); }

struct Entry {
  std::string name;
  int isFolder = 0;
  std::int64_t size = 0;
  std::int64_t time = 0;
};

// Takes over the list: the items are copied and then freed, so the caller must not touch `first`
// afterwards. A null list gives no entries.
std::vector<Entry> Entries(FtpFileItem* first) {
  std::vector<Entry> entries;
  for (const FtpFileItem* item = first; item; item = item->next)
    entries.push_back({item->name, item->isFolder, item->size, item->time});
  FreeFtpFileItems(first);
  return entries;
}

void ExpectEntries(const std::vector<Entry>& actual, const std::vector<Entry>& expected) {
  // A wrong count leaves this helper before the loop could index past the end of `actual`; the
  // calling test itself goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(actual[i].name, expected[i].name);
    EXPECT_EQ(actual[i].isFolder, expected[i].isFolder);
    EXPECT_EQ(actual[i].size, expected[i].size);
    EXPECT_EQ(actual[i].time, expected[i].time);
  }
}

// Each row pairs a line with the fields the parser must report. A line without a year expects the
// guessed year plus its time of day; one with a year but no time expects midnight. In the dashed
// dates 09:09PM is 21 hours and 9 minutes, 12:00AM is hour 0 and 12:00PM hour 12. A link keeps the
// name before the arrow, "CORE.DIR;1" becomes the folder "CORE", and "00README.TXT;1" loses just
// its version. Lines starting with "+" are the ones that fill in an id.
TEST(FtpListingParser, StandardFormats) {
  ASSERT_TRUE(kUtc);
  const struct {
    const char* line;
    int ok;
    int isFolder;
    int isFile;
    int sizeKind;
    std::uint64_t size;
    int timeKind;
    std::int64_t time;
    const char* name;
    const char* id;
  } cases[] = {
      {"-rw-r--r--   1 root     other        531 Jan 29 03:26 README", 1, 0, 1, kSizeFromUnixLine, 531,
       kTimeRemoteMinute, GuessYearDate(0, 29) + 3 * kHour + 26 * kMinute, "README", ""},
      {"dr-xr-xr-x   2 root     512 Apr  8  1994 etc", 1, 1, 0, kSizeFromUnixLine, 512, kTimeRemoteDay,
       Date(1994, 4, 8), "etc", ""},
      {"lrwxrwxrwx   1 root     other          7 Jan 25 00:17 bin -> usr/bin", 1, 0, 1, kSizeFromUnixLine, 7,
       kTimeRemoteMinute, GuessYearDate(0, 25) + 17 * kMinute, "bin", ""},
      {"-rw-r--r--   1 ann      ann     3000000000 Mar  4  2021 huge.img", 1, 0, 1, kSizeFromUnixLine,
       3000000000ull, kTimeRemoteDay, Date(2021, 3, 4), "huge.img", ""},
      {"d [R----F--] supervisor            512       Jan 16 18:53    login", 1, 1, 0, kSizeFromUnixLine, 512,
       kTimeRemoteMinute, GuessYearDate(0, 16) + 18 * kHour + 53 * kMinute, "login", ""},
      {"drwxrwxrwx               folder        2 May 10  1996 network", 1, 1, 0, kSizeFromUnixLine, 2,
       kTimeRemoteDay, Date(1996, 5, 10), "network", ""},
      {"+i8388621.29609,m824255902,/,\tdev", 1, 1, 0, kSizeNone, 0, kTimeLocal, 824255902, "dev",
       "8388621.29609"},
      {"+i8388621.44468,m839956783,r,s10376,\tRFCEPLF", 1, 0, 1, kSizeBinary, 10376, kTimeLocal, 839956783,
       "RFCEPLF", "8388621.44468"},
      {"CORE.DIR;1      1  8-SEP-1996 16:09 [ANONYMOUS] (RWE,RWE,,)", 1, 1, 0, kSizeNone, 0,
       kTimeRemoteMinute, Date(1996, 9, 8) + 16 * kHour + 9 * kMinute, "CORE", ""},
      {"00README.TXT;1      2 30-DEC-1996 17:44 [SYSTEM] (RWED,RWED,RE,RE)", 1, 0, 1, kSizeNone, 0,
       kTimeRemoteMinute, Date(1996, 12, 30) + 17 * kHour + 44 * kMinute, "00README.TXT", ""},
      {"04-27-00  09:09PM       <DIR>          licensed", 1, 1, 0, kSizeNone, 0, kTimeRemoteMinute,
       Date(2000, 4, 27) + 21 * kHour + 9 * kMinute, "licensed", ""},
      {"07-18-00  12:00AM                 1234 night.txt", 1, 0, 1, kSizeBinary, 1234, kTimeRemoteMinute,
       Date(2000, 7, 18), "night.txt", ""},
      {"07-18-00  12:00PM                 1234 noon.txt", 1, 0, 1, kSizeBinary, 1234, kTimeRemoteMinute,
       Date(2000, 7, 18) + 12 * kHour, "noon.txt", ""},
      {"x", 0, 0, 0, kSizeNone, 0, kTimeNone, 0, "", ""},
      {"total 14786", 0, 0, 0, kSizeNone, 0, kTimeNone, 0, "", ""},
      {"DISK$ANONFTP:[ANONYMOUS]", 0, 0, 0, kSizeNone, 0, kTimeNone, 0, "", ""},
      {"-rw-r--r--   1 root  531 Jan 29", 0, 0, 1, kSizeNone, 0, kTimeNone, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    FtpParseResult result;
    ASSERT_EQ(ParseFtpListLine(&result, c.line, std::strlen(c.line)), c.ok);
    // For a refused line only the return value counts; the other columns of its row are not
    // compared.
    if (!c.ok) continue;
    // The name comes as a pointer with a length, so both are needed to build the string.
    EXPECT_EQ(std::string(result.name, result.nameLength), c.name);
    EXPECT_EQ(result.isFolder, c.isFolder);
    EXPECT_EQ(result.isFile, c.isFile);
    EXPECT_EQ(result.sizeKind, c.sizeKind);
    EXPECT_EQ(result.size, c.size);
    EXPECT_EQ(result.timeKind, c.timeKind);
    EXPECT_EQ(result.time, c.time);
    // The id pointer may be null for formats without one, and a std::string must not be built from
    // null.
    EXPECT_EQ(std::string(result.id ? result.id : "", result.idLength), c.id);
  }
}

// Dates without a year lie at most 350 days in the past, or in the future.
TEST(FtpListingParser, YearOfADateWithoutYear) {
  const std::time_t now = std::time(nullptr);
  const auto guessedYear = [](std::time_t when) {
    std::tm broken{};
    gmtime_r(&when, &broken);
    // Only month and day go in, so the year has to be guessed back.
    const std::int64_t guess = GuessYearDate(broken.tm_mon, broken.tm_mday);
    // Tries the five years around the one `when` lies in and returns the difference. Measuring
    // from that year rather than today's keeps the test right when the shifted date crosses New
    // Year.
    for (int year = broken.tm_year + 1900 - 2; year <= broken.tm_year + 1900 + 2; ++year)
      if (CalendarSeconds(year, broken.tm_mon, broken.tm_mday) == guess) return year - (broken.tm_year + 1900);
    // Lies outside the possible -2 to 2, so a guess that matches none of the years fails the
    // expectation.
    return 99;
  };
  constexpr std::time_t kDay = 86400;
  // The three cases sit around the 350-day limit. Ten days ahead would be 355 days ago a year
  // earlier, which is too old, so this year stays. Twenty days ahead would be 345 days ago, which
  // is still allowed, so last year wins.
  EXPECT_EQ(guessedYear(now + 10 * kDay), 0) << "10 days ahead: this year";
  EXPECT_EQ(guessedYear(now + 20 * kDay), -1) << "20 days ahead: 345 days ago";
  EXPECT_EQ(guessedYear(now - 355 * kDay), 1) << "355 days ago: the year after";
}

// Dates read month, day, year, and two-digit years fall in either century: 09 is 2009 and 99 is
// 1999. The time may be missing, 2:05pm means 14:05 and 12:30am half past midnight. In "3-4-21 12
// 34 56" the first number after the date is the size and the rest, "34 56", is the name. Lines are
// refused when they do not start with a full date, have nothing after the time, or name just ".".
TEST(FtpListingParser, FallbackLines) {
  const struct {
    const char* line;
    int ok;
    Entry entry;
  } cases[] = {
      {"10-16-09  14:05  123  my file.txt", 1, {"my file.txt", 0, 123, Date(2009, 10, 16) + 14 * kHour + 5 * kMinute}},
      {"10-16-09 2:05pm DIR backup", 1, {"backup", 1, 0, Date(2009, 10, 16) + 14 * kHour + 5 * kMinute}},
      {"10-16-2009 12:30am <dir> night", 1, {"night", 1, 0, Date(2009, 10, 16) + 30 * kMinute}},
      {"1-2-99 12:15:30pm 7 noon", 1, {"noon", 0, 7, Date(1999, 1, 2) + 12 * kHour + 15 * kMinute + 30}},
      {"3-4-21 3000000000 huge.img", 1, {"huge.img", 0, 3000000000ll, Date(2021, 3, 4)}},
      {"3-4-21 12 34 56", 1, {"34 56", 0, 12, Date(2021, 3, 4)}},
      {"backup.zip 123", 0, {}},
      {"10-16-09 14:05 .", 0, {}},
      {"10-16 14:05 x", 0, {}},
      {"10-16-09 14:05", 0, {}},
      {"", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    FtpFileItem item;
    ASSERT_EQ(ParseLooseListLine(&item, c.line, std::strlen(c.line)), c.ok);
    // Refused rows carry an empty Entry that is not compared.
    if (c.ok) ExpectEntries({{item.name, item.isFolder, item.size, item.time}}, {c.entry});
  }
}

TEST(FtpListingParser, ServerListingsGiveTheirEntries) {
  const std::vector<Entry> expected = {{"a.txt", 0, 6, Date(2021, 3, 4)},
                                       {"big file.bin", 0, 70000, Date(2021, 3, 4)},
                                       {"sub", 1, 4096, Date(2021, 3, 4)}};
  for (const char* fixture : {"vsftpd_list.txt", "pyftpdlib_list.txt"}) {
    SCOPED_TRACE(fixture);
    // Starts as unknown for each fixture, so the second listing cannot profit from what the first
    // one settled.
    int format = kListingUnknown;
    ExpectEntries(Entries(ParseListingText(hgtest::ReadFile(hgtest::DataPath(fixture)), format)), expected);
    EXPECT_EQ(format, kListingStandard);
  }
}

// Names are the server's input: none may lead out of the folder being downloaded into.
TEST(FtpListingParser, ListingKeepsItsLastLineAndDropsUnsafeNames) {
  // Eight well-formed lines that differ in the name alone, so a dropped entry can only be due to
  // its name. Six must go: those with a slash or backslash, the two dot names and the one with a
  // question mark.
  std::string listing;
  for (const char* name : {"../evil", "a/b", "a\\b", ".", "..", "x?y", "ok", "last"})
    listing += std::string("-rw-r--r--   1 ann  ann  5 Mar  4  2021 ") + name + "\r\n";
  listing.resize(listing.size() - 2);  // the last line without its CR LF
  int format = kListingUnknown;
  const std::vector<Entry> entries = Entries(ParseListingText(listing, format));
  // Two are left: the plain name, and the one whose line has no line end.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "ok");
  EXPECT_EQ(entries[1].name, "last");
}

// Fallback lines count only until a standard line was met, in this or an earlier listing.
TEST(FtpListingParser, FallbackStopsOnceAStandardLineWasRead) {
  const std::string listing =
      "10-16-09 14:05 1 early.txt\r\n"
      "-rw-r--r--   1 ann  ann  5 Mar  4  2021 standard.txt\r\n"
      "10-16-09 14:05 1 late.txt\r\n";
  // Passed by reference: the parser reads what earlier listings settled and writes back what it
  // found.
  int format = kListingUnknown;
  std::vector<Entry> entries = Entries(ParseListingText(listing, format));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "early.txt");
  EXPECT_EQ(entries[1].name, "standard.txt");
  EXPECT_EQ(format, kListingStandard);
  // Carries the standard format over from the first listing, so a line that counted as "early.txt"
  // there now gives nothing.
  entries = Entries(ParseListingText("10-16-09 14:05 1 next.txt\r\n", format));
  EXPECT_TRUE(entries.empty());
}

}  // namespace
}  // namespace harrowg9
