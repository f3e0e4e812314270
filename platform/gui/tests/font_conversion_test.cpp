// Stored font records and wx fonts: what the font picker starts from comes back unchanged.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gui/font_conversion.h"

namespace {

using namespace platform;

// Builds a record from the five properties the round trip compares. A negative height is the
// character height in pixels, without the internal leading a positive cell height would include.
LOGFONT Font(const char* face, LONG height, LONG weight, BYTE italic, BYTE underline) {
  LOGFONT font;
  SetFaceName(font, face);
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfItalic = italic;
  font.lfUnderline = underline;
  return font;
}

TEST(FontConversion, AStoredFontComesBackFromItsWxFont) {
  // Between them the records vary face, size, weight, italic and underline, so a property dropped
  // on the way shows up in at least one.
  const LOGFONT fonts[] = {
      Font("DejaVu Sans", -16, FW_NORMAL, 0, 0),
      Font("DejaVu Serif", -21, FW_BOLD, 1, 0),
      Font("DejaVu Sans Mono", -13, FW_NORMAL, 0, 1),
  };
  for (const LOGFONT& stored : fonts) {
    const wxFont font = FontFromLogFont(stored);
    ASSERT_TRUE(font.IsOk()) << stored.lfFaceName;
    const LOGFONT back = LogFontFromFont(font);
    // Compares the characters; the two names are separate arrays, so their addresses always
    // differ.
    EXPECT_STREQ(back.lfFaceName, stored.lfFaceName);
    EXPECT_EQ(back.lfHeight, stored.lfHeight) << stored.lfFaceName;
    EXPECT_EQ(back.lfWeight, stored.lfWeight) << stored.lfFaceName;
    EXPECT_EQ(back.lfItalic, stored.lfItalic) << stored.lfFaceName;
    EXPECT_EQ(back.lfUnderline, stored.lfUnderline) << stored.lfFaceName;
  }
}

}  // namespace
