// Cell texts of Quattro Pro notebooks: one table of (format byte, value) to text for the format
// types, and the notebooks' own user formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lanvik32/lanvik32.h"
#include "lanvik32/sheets/qpro_number_format.h"
#include "lanvik32/sheets/tests/qpro_test_notebook.h"

namespace lanvik32 {
namespace {

// Turns one cell record at a time into text and checks it against the text expected for its format
// byte or user format. Shown reads a record built by the qptest helpers through QpRecordReader and
// hands it to FormatQpCell with an attribute and two user formats; later tests also call
// FormatQpCell and FormatQpUserNumber directly. Date values are day serials: 36526 is 1 January
// 2000, and the fraction .75 is 18 of 24 hours.
constexpr double kJanuaryFirst2000At6pm = 36526.75;

class QpFormats : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(LANVIK32Init(nullptr), nullptr); }

  // The text a cell record shows under an attribute with the format byte; "<hidden>" when the
  // cell shows nothing.
  static std::string Shown(const std::string& cellRecord, unsigned formatByte, unsigned alignment = 0) {
    QpRecordReader reader(cellRecord);
    QpRecord record;
    // EXPECT rather than ASSERT: the ASSERT macros return without a value, which cannot compile in
    // a function returning a string.
    EXPECT_TRUE(reader.Next(record));
    QpAttribute attribute;
    attribute.formatByte = static_cast<std::uint8_t>(formatByte);
    attribute.alignment = static_cast<std::uint8_t>(alignment);
    // Formats 1 and 2 answer the bytes 0x71 and 0x72. Under 0x71, -1234.5 takes the second section
    // and gives "(1,234.50)"; under 0x72, 0 takes the third and gives "nil".
    const std::vector<QpUserFormat> formats = {{1, "N9,990.00;N(9,990.00)"}, {2, "N0.00;N-0.00;N'nil'"}};
    const QpCellText text = FormatQpCell(record, &attribute, formats);
    // Keeps a cell that shows nothing (0x04) apart from one shown with an empty text (0x03).
    return text.shown ? text.text : "<hidden>";
  }
};

// From 0x10 to 0x52 the high digit picks the kind of format and the low digit the decimals, so
// 0x52 groups thousands, keeps two decimals and puts negatives in parentheses.
TEST_F(QpFormats, FormatByteTable) {
  const struct {
    unsigned formatByte;
    double value;
    const char* expected;
  } cases[] = {
      {0x00, 3.5, "3.500000"},
      {0x01, 2.0, "2.000000"},
      {0x03, 2.0, ""},                      // a special code without a text
      {0x04, 99, "<hidden>"},
      {0x12, 3.14159, "3.14"},
      {0x10, 2.5, "2"},                     // "%.0f" rounds half to even
      {0x22, 12345.678, "1.23e+04"},
      {0x32, -1234.5, "($1,234.50)"},
      {0x42, 0.125, "12.50%"},
      {0x52, -1234.5, "(1,234.50)"},
      {0x52, 1234567.0, "1,234,567.00"},
      {0x65, kJanuaryFirst2000At6pm, "1-January-00"},
      {0x66, kJanuaryFirst2000At6pm, "1-January"},
      {0x67, kJanuaryFirst2000At6pm, "January-00"},
      {0x68, kJanuaryFirst2000At6pm, "01/01/00"},
      {0x69, kJanuaryFirst2000At6pm, "01/01"},
      {0x6A, kJanuaryFirst2000At6pm, "6:00:00PM"},
      {0x6B, 0.75, "6:00PM"},
      {0x6C, kJanuaryFirst2000At6pm, "18:00:00"},
      {0x6D, 0.5, "12:00"},
      {0x6E, 1.5, "1.500000"},
      {0x68, 20000, ""},                    // 1954: before the calendar can be broken down
      {0x71, 1234.5, "1,234.50"},
      {0x71, -1234.5, "(1,234.50)"},
      {0x72, 0, "nil"},
      {0x73, 5, ""},                        // no user format 3
      {0x80, 5, ""},
  };
  // An unsigned format byte prints as a hex number in the failure message; a uint8_t would print
  // as a character.
  for (const auto& c : cases)
    EXPECT_EQ(Shown(qptest::Number(0, 0, c.value), c.formatByte), c.expected) << std::hex << c.formatByte << " " << c.value;
}

TEST_F(QpFormats, IntegersAreSignedAndGeneralHasNoDecimals) {
  // The record holds -5 as the word 0xFFFB, so this passes only if the reader extends the sign.
  EXPECT_EQ(Shown(qptest::Integer(0, 0, -5), 0x00), "-5");
  EXPECT_EQ(Shown(qptest::Integer(0, 0, 300), 0x12), "300.00");
  EXPECT_EQ(Shown(qptest::Number(0, 0, 7, 0, 16), 0x00), "7.000000");  // a formula's result
}

TEST_F(QpFormats, NonFiniteValuesAndLabelsAndAlignment) {
  EXPECT_EQ(Shown(qptest::Number(0, 0, std::numeric_limits<double>::infinity()), 0x12), "<hidden>");
  EXPECT_EQ(Shown(qptest::Number(0, 0, std::numeric_limits<double>::quiet_NaN()), 0x00), "<hidden>");
  // A label's prefix wins over the attribute: '"' stays right under alignment 2, which puts a
  // number left. Numbers follow the attribute and go right when it is 0.
  const struct {
    std::string record;
    unsigned alignment;
    QpAlign expected;
  } cases[] = {
      {qptest::Label(0, 0, "x", '"'), 2, QpAlign::kRight},
      {qptest::Label(0, 0, "x", '^'), 0, QpAlign::kCentre},
      {qptest::Label(0, 0, "x", '\''), 4, QpAlign::kLeft},
      {qptest::Label(0, 0, "x", '\\'), 4, QpAlign::kLeft},
      {qptest::Number(0, 0, 1), 2, QpAlign::kLeft},
      {qptest::Number(0, 0, 1), 3, QpAlign::kCentre},
      {qptest::Number(0, 0, 1), 4, QpAlign::kRight},
      {qptest::Number(0, 0, 1), 0, QpAlign::kRight},
  };
  for (const auto& c : cases) {
    QpRecordReader reader(c.record);
    QpRecord record;
    ASSERT_TRUE(reader.Next(record));
    QpAttribute attribute;
    attribute.alignment = static_cast<std::uint8_t>(c.alignment);
    EXPECT_EQ(FormatQpCell(record, &attribute, {}).align, c.expected) << record.type << " " << c.alignment;
  }
}

TEST_F(QpFormats, UserFormatSections) {
  // The trailing comma divides by 1000, so 1234567 becomes 1234.567 and rounds to "1,235". M means
  // minutes after an hour and the month otherwise. Seconds are cut, not rounded: 61.5 seconds past
  // 18:00 shows 18:01:01.
  const struct {
    const char* format;
    double value;
    const char* expected;
  } cases[] = {
      {"N0.00", -2.5, "-2.50"},                     // one section keeps the sign
      {"N0%", 0.5, "50%"},
      {"N9,990,", 1234567, "1,235"},                // a scaling comma
      {"N9", 0.4, ""},                              // optional digits of nothing
      {"N000", 7, "007"},
      {"N'Total: '0.0' kg'", 3.25, "Total: 3.2 kg"},
      {"N0.00E+00", 12345.678, "1.23E+04"},
      {"N0.0E-0", 0.00126, "1.3E-3"},
      {"N0.00;N(0.00);N'zero'", 0, "zero"},
      {"N0.00;;N'zero'", 0, "0.00"},                // two non-empty pieces only
      {"TDD Mon YYYY hh:mm AM", kJanuaryFirst2000At6pm, "01 Jan 2000 06:00 PM"},
      {"TMonth D, YYYY", kJanuaryFirst2000At6pm, "January 1, 2000"},
      {"TWeekday", kJanuaryFirst2000At6pm, "Saturday"},
      {"TWday MM/YY", kJanuaryFirst2000At6pm, "Sat 01/00"},
      {"TH:MM:SS", kJanuaryFirst2000At6pm + 61.5 / 86400, "18:01:01"},
      {"TS 'at' M", kJanuaryFirst2000At6pm, "S at 1"},  // seconds only after an hour
      {"Xabc", 1, ""},
  };
  for (const auto& c : cases) {
    // The filler proves that an empty result is really written: a call that left the buffer alone
    // would fail the rows expecting "".
    char text[100] = "unchanged";
    FormatQpUserNumber(text, sizeof text, {{9, c.format}}, c.value, 9);
    EXPECT_STREQ(text, c.expected) << c.format;
  }
  // Six bytes hold five characters and the terminating zero, so a longer text must be cut and
  // still end properly.
  char cut[6];
  FormatQpUserNumber(cut, sizeof cut, {{9, "N'a long literal text'"}}, 1, 9);
  EXPECT_STREQ(cut, "a lon");
}

}  // namespace
}  // namespace lanvik32
