// Recognising worksheet files and decoding their fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "lanvik32/sheets/lotus_reader.h"
#include "lanvik32/sheets/lotus_records.h"

namespace lanvik32 {
namespace {

// Checks the low-level decoding of worksheet files on small byte strings built in place: file
// kind, record walking, packed numbers, label characters and the companion's path. The tests share
// no state, and each feeds one function or the record walk directly.
TEST(LotusRecords, KindsByTheFirstRecord) {
  // Strings with zero bytes need an explicit length, or they would end at the first zero. The
  // longer headers add 24 zeros to the 2 version bytes to fill their stated 26. Works files,
  // unlike classic ones, must have the exact version bytes.
  const struct {
    std::string bytes;
    int kind;
  } cases[] = {
      {std::string("\x00\x00\x02\x00\x06\x04", 6), kLotusClassic},
      {std::string("\x00\x00\x02\x00\x99\x99", 6), kLotusClassic},  // any version
      {std::string("\x00\x00\x1A\x00\x00\x10", 6) + std::string(24, '\0'), kLotusWk3},
      {std::string("\x00\x00\x1A\x00\x02\x10", 6) + std::string(24, '\0'), kLotusWk4},
      {std::string("\x00\x00\x1A\x00\x03\x10", 6) + std::string(24, '\0'), 0},
      {std::string("\xFF\x00\x02\x00\x04\x04", 6), kLotusWorks},
      {std::string("\xFF\x00\x02\x00\x04\x05", 6), 0},
      {std::string("\x00\x00\xFF\xFF", 4), kLotusClassic},  // a negative length is not above 2
      {std::string("\x00\x00", 2), 0},
      {"PK\x03\x04", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifySheetFile(c.bytes), c.kind) << testing::PrintToString(c.bytes);
}

TEST(LotusRecords, CompressedNumbers) {
  const struct {
    // With the lowest bit clear, the rest is the integer: 0x0014 is 20, halved to 10. With it set,
    // the next three bits choose a factor and the upper twelve are a signed count: 0xFFF3 is -1
    // times 500.
    std::uint16_t bits;
    double value;
  } wk3[] = {{0x0014, 10}, {0xFFF3, -500}, {0x0027, 0.01}, {0x0007, 0}, {0xFFFE, -1}, {0x001D, 0.0625}};
  for (const auto& c : wk3) {
    EXPECT_NEAR(ExpandCompressedNumber(static_cast<std::int16_t>(c.bits)), c.value, 1e-9) << std::hex << c.bits;
  }
  // Bit 1 marks an integer in the upper 30 bits; otherwise they are the top of a double. Bit 0
  // divides by 100, so 100 becomes 1.
  EXPECT_EQ(ExpandWorksNumber((1234u << 2) | 2), 1234);
  EXPECT_EQ(ExpandWorksNumber(0xFFFFFFFEu), -1);
  EXPECT_EQ(ExpandWorksNumber(0x40590000u), 100);
  EXPECT_EQ(ExpandWorksNumber(0x40590001u), 1);
}

TEST(LotusRecords, ExtendedValuesBecomeDoubles) {
  const auto extended = [](std::uint64_t mantissa, std::uint16_t exponent) {
    unsigned char bytes[10];
    std::memcpy(bytes, &mantissa, 8);
    std::memcpy(bytes + 8, &exponent, 2);
    return ExtendedToDouble(bytes);
  };
  EXPECT_EQ(extended(0x8000000000000000ULL, 0x3FFF), 1.0);
  // The mantissa stands for 1.5, and exponent 0xC000 is the sign bit plus 0x4000, one above the
  // bias 0x3FFF: -1.5 * 2 = -3.
  EXPECT_EQ(extended(0xC000000000000000ULL, 0xC000), -3.0);
  EXPECT_EQ(extended(0xA000000000000000ULL, 0x3FFC), 0.15625);
  EXPECT_EQ(extended(0, 0), 0.0);
  EXPECT_FALSE(std::isfinite(extended(0xC000000000000000ULL, 0xFFFF)));
  EXPECT_EQ(extended(0x8000000000000000ULL, 0x0001), 0.0);  // below a double's range
}

TEST(LotusRecords, LabelCharactersFromCodePage850) {
  // The array is writable because the text is converted in place, byte for byte; 0x82 is e acute
  // in code page 850 and becomes 0xE9.
  char text[] = "\x82\x9F\xA9\xBF\x41";
  EXPECT_EQ(MapLabelCharacters(text), 5u);
  EXPECT_STREQ(text, "\xE9\xA0\xA9\x03\x41");
}

TEST(LotusRecords, WalkStopsAtTheEndRecordOrWhereARecordRunsPastTheImage) {
  const std::string image = std::string("\x06\x00\x02\x00\xAA\xBB", 6) + std::string("\x07\x00\x09\x00\x01", 5);
  LotusRecordWalk walk(image);
  LotusRecord record;
  ASSERT_TRUE(walk.Next(record));
  EXPECT_EQ(record.opcode, 6);
  EXPECT_EQ(record.Word(0), 0xBBAA);
  // The argument is a byte offset, not a word index.
  EXPECT_EQ(record.Word(1), 0x00BB);  // reads past the data give zeros
  // The second record claims 9 data bytes, but only one is left.
  EXPECT_FALSE(walk.Next(record));
  const std::string ended = std::string("\x01\x00\x00\x00", 4) + std::string("\x06\x00\x00\x00", 4);
  LotusRecordWalk endWalk(ended);
  EXPECT_FALSE(endWalk.Next(record));
}

TEST(LotusRecords, CompanionPathReplacesTheExtension) {
  EXPECT_EQ(FormatCompanionPath("C:\\data\\books.wk3"), "C:\\data\\books.fm3");
  // Only the last extension is replaced; with no extension or no base name the result is empty.
  EXPECT_EQ(FormatCompanionPath("a.b.wk3"), "a.b.fm3");
  EXPECT_EQ(FormatCompanionPath(".wk3"), "");
  EXPECT_EQ(FormatCompanionPath("noextension"), "");
}

}  // namespace
}  // namespace lanvik32
