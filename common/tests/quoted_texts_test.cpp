// Lists of quoted paths (a task's sources, a filter's folders) as stored and as people read them.
#include "common/quoted_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(QuotedTextsTest, EachQuotedPathIsShownInPosixFormAndTheRestStays) {
  const struct {
    const char* held;
    const char* shown;
  } cases[] = {
      {"\"C:\\tmp\\*.*\" \"C:\\home\\me\\cache\\*.*\"", "\"/tmp/*.*\" \"/home/me/cache/*.*\""},
      {"*.bak *.tmp", "*.bak *.tmp"},
      {"\"C:\\a b\\x\" and \"C:\\y\"", "\"/a b/x\" and \"/y\""},
      // A quote that is never closed ends the list: the rest stays as it was.
      {"\"C:\\a\" \"C:\\open", "\"/a\" \"C:\\open"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedPathsForDisplay(c.held), c.shown) << c.held;
}

}  // namespace
