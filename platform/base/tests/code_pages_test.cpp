/*
 * Checks the conversions between bytes in a code page and UTF-16. The string forms,
 * MultiByteToWide and WideToMultiByte, are run over tables of valid, unmappable and malformed
 * input, and the buffer forms over their length and size rules. Where a failure is expected the
 * last error is mostly reset first, so that an earlier one cannot pass for it.
 */
#include "platform/base/code_pages.h"

#include <gtest/gtest.h>

#include "platform/base/last_error.h"

namespace platform {
namespace {

TEST(CodePagesTest, SystemCodePageIsUtf8) {
  EXPECT_EQ(GetACP(), 65001u);
  // Eight bytes, 1 + 3 + 4, become four UTF-16 units, 1 + 1 + 2.
  const std::string text = "a\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, euro sign, U+1F600
  const std::u16string wide = u"a\u20AC\U0001F600";
  EXPECT_EQ(MultiByteToWide(text), wide);
  EXPECT_EQ(MultiByteToWide(text, CP_UTF8), wide);
  EXPECT_EQ(wide.size(), 4u);  // the last character as a surrogate pair
  EXPECT_EQ(WideToMultiByte(wide), text);
}

TEST(CodePagesTest, DecodesEachCodePage) {
  struct Case {
    UINT codePage;
    std::string bytes;
    std::u16string wide;
  };
  // Some literals are split because a hex escape takes in the hex digits that follow it: "\xDFe"
  // would be read as one escape, not as a byte and the letter e.
  const Case cases[] = {
      {1252,
       "Gr\xFC\xDF"
       "e \x80",
       u"Grüße €"},
      {1250, "\x8A", u"\u0160"},
      {1251, "\xC0", u"\u0410"},
      {437, "\x81", u"\u00FC"},
      {850, "\x81", u"\u00FC"},
      {28591, "\xE9", u"\u00E9"},
      {932, "\x82\xA0", u"\u3042"},
      {936, "\xC4\xE3", u"\u4F60"},
      {949, "\xB0\xA1", u"\uAC00"},
      {950, "\xA4\x40", u"\u4E00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_TRUE(IsValidCodePage(c.codePage));
    EXPECT_EQ(MultiByteToWide(c.bytes, c.codePage), c.wide);
    // Starts as TRUE, so the check below also proves that a conversion without substitutes resets
    // the flag.
    BOOL usedDefault = TRUE;
    EXPECT_EQ(WideToMultiByte(c.wide, c.codePage, "#", &usedDefault), c.bytes);
    EXPECT_FALSE(usedDefault);
  }
}

TEST(CodePagesTest, UnmappableCharactersBecomeTheDefaultCharacter) {
  struct Case {
    UINT codePage;
    std::u16string wide;
    const char* defaultChar;
    std::string bytes;
  };
  // In the first row U+4E2D gives one "#" and the surrogate pair gives one more, hence "a##b".
  // With no default character given, 1252 falls back to "?", while UTF-8 writes U+FFFD as its
  // three bytes.
  const Case cases[] = {
      {1252, u"a\u4E2D\U0001F600b", "#", "a##b"},  // a surrogate pair is one character
      {1252, u"a\u4E2D", nullptr, "a?"},
      {1252, u"\xD800x\xDC00", "#", "#x#"},      // lone surrogates
      {932, u"\u00E9", "\x81\x48", "\x81\x48"},  // a double-byte default character
      {CP_UTF8, u"\xD800x", nullptr, "\xEF\xBF\xBDx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    BOOL usedDefault = FALSE;
    EXPECT_EQ(WideToMultiByte(c.wide, c.codePage, c.defaultChar, &usedDefault), c.bytes);
    EXPECT_TRUE(usedDefault);
  }

  // With WC_ERR_INVALID_CHARS a lone surrogate fails the whole conversion and yields an empty
  // string, and the "#" is not used.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(WideToMultiByte(u"\xDC00", 1252, "#", nullptr, WC_ERR_INVALID_CHARS), "");
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePagesTest, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    UINT codePage;
    std::string bytes;
    std::u16string wide;
  };
  // In the UTF-8 rows each byte of a bad sequence gets its own U+FFFD: the cut-off "\xE2\x82"
  // gives two and the encoded surrogate gives three.
  const Case cases[] = {
      {CP_UTF8,
       "\xC0\xAF"
       "a",
       u"\uFFFD\uFFFDa"},                                          // overlong
      {CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {CP_UTF8, "x\xE2\x82", u"x\uFFFD\uFFFD"},                    // cut off
      {CP_UTF8, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {1252,
       "a\x81"
       "b",
       u"a\uFFFDb"},
      {932, "a\x82", u"a\uFFFD"},  // a lead byte without its trail byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(MultiByteToWide(c.bytes, c.codePage), c.wide);
    SetLastError(ERROR_SUCCESS);
    // The same bytes under the strict flag give no partial result, only an empty string and the
    // error.
    EXPECT_EQ(MultiByteToWide(c.bytes, c.codePage, MB_ERR_INVALID_CHARS), u"");
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  }
}

TEST(CodePagesTest, BufferFormsCountAndCheckTheBuffer) {
  char16_t wide[8];
  // A length of -1 means up to and including the NUL, so "\x80x" counts as 3. A null buffer of
  // size 0 asks for the count only.
  EXPECT_EQ(MultiByteToWideChar(1252, MB_PRECOMPOSED, "\x80x", -1, nullptr, 0), 3);  // with the NUL
  ASSERT_EQ(MultiByteToWideChar(1252, MB_PRECOMPOSED, "\x80x", -1, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide, 3), std::u16string(u"\u20ACx\0", 3));
  // With an explicit length only those two characters are converted, and no NUL is added or
  // counted.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 2, wide, 8), 2);

  SetLastError(ERROR_SUCCESS);
  // "abc" with its NUL needs four units and the buffer has three.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  char bytes[8];
  BOOL usedDefault = TRUE;
  EXPECT_EQ(WideCharToMultiByte(1252, WC_COMPOSITECHECK, u"\u20AC\u4E2D", -1, nullptr, 0, "#", &usedDefault),
            3);
  ASSERT_EQ(WideCharToMultiByte(1252, WC_COMPOSITECHECK, u"\u20AC\u4E2D", -1, bytes, 8, "#", &usedDefault),
            3);
  // The length is given so that the comparison takes in the NUL as well.
  EXPECT_EQ(std::string(bytes, 3), std::string("\x80#\0", 3));
  EXPECT_TRUE(usedDefault);

  for (const UINT codePage : {12345u, 1u << 20}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(IsValidCodePage(codePage));
    EXPECT_EQ(MultiByteToWideChar(codePage, 0, "a", -1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  // Refused arguments: a null source, a source length of 0, and a null target with a size other
  // than 0.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", 0, wide, 8), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a", -1, nullptr, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace platform
