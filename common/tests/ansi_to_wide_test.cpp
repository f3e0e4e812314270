/*
 * Checks AnsiToWide's contract: on success it returns the buffer holding terminated UTF-16, on
 * failure null.
 */
#include "common/ansi_to_wide.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnsiToWide, ConvertsFromTheCodePageWithTheTerminator) {
  char16_t buffer[8];
  EXPECT_EQ(AnsiToWide(buffer, "caf\xE9", 8, 1252), buffer);
  EXPECT_EQ(std::u16string(buffer), u"caf\u00E9");
  EXPECT_EQ(AnsiToWide(buffer, "\xC3\xA9t\xC3\xA9", 8, 65001), buffer);
  EXPECT_EQ(std::u16string(buffer), u"\u00E9t\u00E9");
}

TEST(AnsiToWide, FailuresLeaveAnEmptyText) {
  // Filled with 'x' so that the terminator found at the start must come from the failed call.
  // "toolong" would need eight units, and four are offered.
  char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(AnsiToWide(buffer, "toolong", 4, 65001), nullptr);  // no room for the terminator
  EXPECT_EQ(buffer[0], u'\0');
  EXPECT_EQ(AnsiToWide(buffer, nullptr, 4, 65001), nullptr);
  EXPECT_EQ(AnsiToWide(nullptr, "a", 4, 65001), nullptr);
}

}  // namespace
