/*
 * Checks that CopyToTextField fills a fixed array as snprintf does, cutting long text to leave
 * room for the NUL.
 */
#include "platform/base/text_field.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {
namespace {

TEST(TextField, CopiesAsFormattingWould) {
  const char* const texts[] = {"", "abc", "abcdefg", "abcdefgh", "abcdefghijk"};
  for (const char* text : texts) {
    char copied[8];
    char formatted[8];
    // The filler makes bytes after the NUL comparable, so padding or stray writes would show.
    std::memset(copied, 'x', sizeof copied);
    std::memset(formatted, 'x', sizeof formatted);
    CopyToTextField(copied, text);
    std::snprintf(formatted, sizeof formatted, "%s", text);
    EXPECT_EQ(std::string(copied, sizeof copied), std::string(formatted, sizeof formatted)) << text;
  }
}

TEST(TextField, ViewsAreCopiedToTheirEndOrCut) {
  char field[4];
  std::memset(field, 'x', sizeof field);
  // The view "bc" is followed by "d", not by a NUL, so only its length can end the copy.
  CopyToTextField(field, std::string_view("abcdef").substr(1, 2));
  EXPECT_EQ(std::string(field, sizeof field), std::string("bc\0x", 4));
  CopyToTextField(field, std::string_view("abcdef"));
  EXPECT_EQ(std::string(field, sizeof field), std::string("abc\0", 4));
}

}  // namespace
}  // namespace platform
