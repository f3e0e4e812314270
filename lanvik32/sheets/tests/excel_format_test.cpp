// Excel number formats as one table of (format, value) and the text shown, in the United States
// locale and in the German one, with the format strings of each BIFF version and the placement
// of a text in its columns.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lanvik32/sheets/excel_format.h"
#include "platform/base/locale.h"

namespace lanvik32 {
namespace {

// Runs cell values, format indexes and texts through ApplyExcelFormat, ResolveExcelFormat and
// PlaceText and compares the results with tables of expected output. ResolveExcelFormat turns a
// cell's format index into a format string, ApplyExcelFormat turns that string and a value into
// text, and PlaceText, tested on its own, writes a text into a fixed-width line. The number and
// date tests depend on the user locale profile, so they set it before formatting anything. Word
// builds the 16-bit fields of the hand-made FORMAT records, low byte first.
std::string Word(unsigned value) { return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)}; }

// Dates are day serials and the fraction is the time of day, so adding 0.75 means 18:00 on the
// same day.
constexpr double kJanuaryFirst2000 = 36526;

struct FormatCase {
  const char* format;
  double value;
  const char* shown;  // null: the cell shows nothing
  // Comes last with a default so that only rows whose section carries [Red] need to give it.
  bool red = false;
};

class ExcelFormats : public ::testing::Test {
 protected:
  // Keeps a profile set by one test from reaching the next; gtest runs this even after a failed
  // ASSERT has left the test body early.
  void TearDown() override { platform::ResetUserLocaleProfile(); }

  // The german flag is separate from the locale profile, so a caller has to set both to match. The
  // EXPECT macros let the remaining rows run after a mismatch.
  static void Check(const FormatCase& c, bool german) {
    const AppliedFormat applied = ApplyExcelFormat(c.format, ExcelCellValue{false, {}, c.value}, german);
    // For a value that shows nothing only the shown flag counts; text and colour are not compared.
    if (c.shown == nullptr) {
      EXPECT_FALSE(applied.shown) << c.format << " " << c.value;
      return;
    }
    EXPECT_TRUE(applied.shown) << c.format << " " << c.value;
    EXPECT_EQ(applied.text, c.shown) << c.format << " " << c.value;
    EXPECT_EQ(applied.red, c.red) << c.format << " " << c.value;
  }
};

TEST_F(ExcelFormats, NumbersDatesAndTimesShowAsTheirFormatsSay) {
  platform::SetUserLocaleProfile(platform::LocaleProfile::EnglishUnitedStates());
  const FormatCase cases[] = {
      {"General", 1.0 / 3, "0.333333"},
      {"General", 1e20, "100000000000000000000"},
      {"General", -12.5, "-12.5"},
      {"0", 0.7, "1"},
      {"#", 0.7, ""},
      {"0.00", 2, "2.00"},
      {"#,##0.00", 1234.5, "1,234.50"},
      {"#,##0_);(#,##0)", -1234.5, "(1,235)"},
      {"#,##0_);(#,##0)", 1234.5, "1,235 "},
      {"0.00;(0.00);", 0, "0.00"},
      {"0.00;(0.00);\"zero\"", 0, "zero"},
      {"#,##0,", 1234567, "1,235"},
      {"0.0,,", 2500000, "2.5"},
      {"0%", 0.5, "50%"},
      {"0.00%", 0.12345, "12.35%"},
      {"$#,##0.00_);[Red]($#,##0.00)", -5, "($5.00)", true},
      {"0.00", -5, "-5.00"},
      {"\"Total: \"0", 5, "Total: 5"},
      {"0\\ \\k\\g", 12, "12 kg"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E+00", -0.00012, "-1.20E-04"},
      {"0.0E-0", 123456, "1.2E5"},
      {"##0.0E+0", 0.5, "500.0E-3"},
      {"# ?/?", 1.25, "1 1/4"},
      {"# ?/?", 1.75, "1 3/4"},
      {"# ?\?/??", 0.3333, " 1/3"},
      {"m/d/yy", kJanuaryFirst2000, "1/1/00"},
      {"dddd", kJanuaryFirst2000, "Saturday"},
      {"ddd, mmm d, yyyy", kJanuaryFirst2000 + 40, "Thu, Feb 10, 2000"},
      {"mmmm yyyy", kJanuaryFirst2000, "January 2000"},
      {"yyyy-mm-dd hh:mm:ss", kJanuaryFirst2000 + 0.5 + 61.0 / 86400, "2000-01-01 12:01:01"},
      {"h:mm AM/PM", 0.75, "6:00 PM"},
      {"h:mm am/pm", 0.25, "6:00 am"},
      {"h:mm:ss AM/PM", 0, "12:00:00 AM"},
      {"[h]:mm:ss", 1.5, "36:00:00"},
      {"[h]:mm", 2 + 61.0 / 1440, "49:01"},
      {"hh:mm:ss", 0.5 + 59.9 / 86400, "12:01:00"},  // whole seconds, rounded for every code
      {"0.00", 2.675, "2.68"},
      {"0", -2.5, "-3"},
      {"mm:ss", (30 * 60 + 30) / 86400.0, "30:30"},
      {"m/d/yy", 24838, nullptr},  // 1968: before the calendar's start
  };
  for (const FormatCase& c : cases) Check(c, false);
}

// A cell whose index names no FORMAT record takes the built-in format of that index.
TEST_F(ExcelFormats, BuiltInFormatsShowAsTheirFormatStringsDo) {
  platform::SetUserLocaleProfile(platform::LocaleProfile::EnglishUnitedStates());
  WorkbookGlobals withoutRecords;
  // BIFF8 is marked by the biff8 flag on top of the BIFF5 kind, not by a kind of its own.
  withoutRecords.kind = kBiff5Workbook;
  withoutRecords.biff8 = true;
  const struct {
    std::uint16_t index;
    double value;
    const char* shown;
  } cases[] = {
      {9, 0.5, "50%"},        {11, 1234.5, "1.23E+03"},           {12, 1.25, "1 1/4"},
      {13, 0.3333, " 1/3"},   {14, kJanuaryFirst2000, "1/1/00"},  {18, 0.75, "6:00 PM"},
      {48, 0.5, "500.0E-3"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> format = ResolveExcelFormat(withoutRecords, c.index);
    // Stops the test before an empty optional would be dereferenced below.
    ASSERT_TRUE(format.has_value()) << c.index;
    EXPECT_EQ(ApplyExcelFormat(*format, ExcelCellValue{false, {}, c.value}, false).text, c.shown) << c.index;
  }
}

TEST_F(ExcelFormats, GermanLocaleTakesItsDateStylesAndSeparators) {
  platform::SetUserLocaleProfile(platform::LocaleProfile::GermanGermany());
  // m/d/yy takes the locale's own short date, 01.01.00, while d/m/yy keeps its single digits and
  // changes only the separator, 1.1.00. Sixty days after 1 January 2000 is 1 March, since that
  // February has 29 days.
  const FormatCase cases[] = {
      {"m/d/yy", kJanuaryFirst2000, "01.01.00"},
      {"d/m/yy", kJanuaryFirst2000, "1.1.00"},
      {"d-mmm-yy", kJanuaryFirst2000 + 60, "01. M\xC3\xA4r 00"},
      {"m/d/yy h:mm", kJanuaryFirst2000 + 0.25, "01.01.00 06:00"},
      {"h:mm", 0.25, "06:00"},
      {"#,##0.00", 1234.5, "1.234,50"},
      {"dddd", kJanuaryFirst2000, "Samstag"},
  };
  for (const FormatCase& c : cases) Check(c, true);
}

TEST_F(ExcelFormats, TextCellsUseTheTextSectionOrStayAsTheyAre) {
  // A lone @ or a format without a text section returns the text untouched and sets unformatted.
  // The fourth section, or a single section containing @, puts the text where the @ stands.
  const struct {
    const char* format;
    const char* shown;
    bool unformatted;
  } cases[] = {
      {"@", "abc", true},
      {"0.00", "abc", true},
      {"0;-0;0;\"<\"@\">\"", "<abc>", false},
      {"\"Name: \"@", "Name: abc", false},
  };
  for (const auto& c : cases) {
    const AppliedFormat applied = ApplyExcelFormat(c.format, ExcelCellValue{true, "abc", 0}, false);
    EXPECT_EQ(applied.text, c.shown) << c.format;
    EXPECT_EQ(applied.unformatted, c.unformatted) << c.format;
  }
}

TEST(ExcelFormatStrings, EachVersionStoresItsFormatsItsOwnWay) {
  // A BIFF8 record holds the index, a 16-bit character count and a flag byte, 1 for two-byte
  // characters. The wide literal needs its explicit length of 10 because it contains zero bytes,
  // and it is split so that \0 followed by the digit 0 is not read as one octal escape.
  WorkbookGlobals biff8;
  biff8.kind = kBiff5Workbook;
  biff8.biff8 = true;
  // 16-bit characters: "0.0 €".
  const std::string wide = Word(164) + Word(5) + '\x01' + std::string("0\0.\0" "0\0 \0\xAC\x20", 10);
  // With flag byte 0 each character takes one byte, so the count of 3 covers exactly "0.0".
  const std::string narrow = Word(165) + Word(3) + '\0' + "0.0";
  biff8.formatRecords = {wide, narrow};
  EXPECT_EQ(ResolveExcelFormat(biff8, 164), "0.0 \xE2\x82\xAC");
  EXPECT_EQ(ResolveExcelFormat(biff8, 165), "0.0");
  EXPECT_EQ(ResolveExcelFormat(biff8, 14), "m/d/yy");
  EXPECT_EQ(ResolveExcelFormat(biff8, 30), "");  // no built-in: texts as they are, numbers General

  WorkbookGlobals biff5;
  biff5.kind = kBiff5Workbook;
  // Without the biff8 flag the count is a single byte and no flag byte follows it.
  const std::string biff5Record = Word(166) + '\x04' + "0.00";
  biff5.formatRecords = {biff5Record};
  EXPECT_EQ(ResolveExcelFormat(biff5, 166), "0.00");

  // BIFF3 and BIFF4 count their FORMAT records; an index beyond them shows nothing.
  WorkbookGlobals biff4;
  biff4.kind = kBiff4Workbook;
  // Both records carry 0 in their first word, yet index 1 finds "0%": the position in the list
  // decides here, not the stored word.
  const std::string general = Word(0) + '\x07' + "General";
  const std::string percent = Word(0) + '\x02' + "0%";
  biff4.formatRecords = {general, percent};
  EXPECT_EQ(ResolveExcelFormat(biff4, 1), "0%");
  EXPECT_EQ(ResolveExcelFormat(biff4, 2), std::nullopt);
}

TEST(ExcelPlacement, TextsAlignInTheirWidthAndStopAtTheLineEnd) {
  // Right alignment starts at position + width - length, so "42" in 10 columns starts at 8;
  // centred in 6 columns from 2 it starts at 2 + (6 - 2) / 2 = 4. The placed count is in
  // characters, not UTF-8 bytes: the last row has five bytes but places 2.
  const struct {
    const char* text;
    std::size_t position;
    int alignment;
    int width;
    const char* line;
    int placed;
  } cases[] = {
      {"42", 0, kAlignRight, 10, "        42  ", 2},
      {"42", 2, kAlignCentre, 6, "    42      ", 2},
      {"42", 2, kAlignLeft, 6, "  42        ", 2},
      {"wider than", 2, kAlignRight, 4, "  wider than", 10},  // too wide: from the cell's left
      {"cut at the end", 6, kAlignLeft, 20, "      cut at", 6},
      {"\xC3\xBC\xE2\x82\xAC", 0, kAlignRight, 3, " \xC3\xBC\xE2\x82\xAC         ", 2},
  };
  for (const auto& c : cases) {
    SheetLine line(12, U' ');
    EXPECT_EQ(PlaceText(c.text, line, c.position, c.alignment, c.width), c.placed) << c.text;
    std::string shown;
    // Encodes the line back to UTF-8 for the comparison. Three bytes are the longest form needed,
    // as the table goes no higher than U+20AC, which becomes E2 82 AC.
    for (char32_t ch : line) {
      if (ch < 0x80) {
        shown += static_cast<char>(ch);
      } else if (ch < 0x800) {
        shown += static_cast<char>(0xC0 | (ch >> 6));
        shown += static_cast<char>(0x80 | (ch & 0x3F));
      } else {
        shown += static_cast<char>(0xE0 | (ch >> 12));
        shown += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        shown += static_cast<char>(0x80 | (ch & 0x3F));
      }
    }
    EXPECT_EQ(shown, c.line) << c.text;
  }
}

}  // namespace
}  // namespace lanvik32
