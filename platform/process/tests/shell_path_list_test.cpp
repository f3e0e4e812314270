#include "platform/process/shell_path_list.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using namespace std::string_literals;

TEST(ShellPathListTest, SplitsUpToTheEmptyEntry) {
  struct Case {
    std::string list;
    std::vector<std::string> paths;
  } cases[] = {
      {"C:\\a.txt\0C:\\b c\\d\0\0"s, {"C:\\a.txt", "C:\\b c\\d"}},
      {"C:\\only\0\0"s, {"C:\\only"}},
      {"\0\0"s, {}},
      {""s, {}},
      // Whatever follows the terminating empty entry is not part of the list.
      {"C:\\a\0\0C:\\stale\0\0"s, {"C:\\a"}},
      // A list missing its final NUL, or both, ends at the end of the text.
      {"C:\\a\0C:\\b\0"s, {"C:\\a", "C:\\b"}},
      {"C:\\a\0C:\\b"s, {"C:\\a", "C:\\b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitPathList(c.list), c.paths);
}

TEST(ShellPathListTest, JoinRoundTripsAndDropsEmptyPaths) {
  const std::string list = JoinPathList({"C:\\a", "", "D:\\b\\*.*"});
  EXPECT_EQ(list, "C:\\a\0D:\\b\\*.*\0\0"s);
  EXPECT_EQ(SplitPathList(list), (std::vector<std::string>{"C:\\a", "D:\\b\\*.*"}));
  EXPECT_EQ(JoinPathList({}), "\0"s);
}

}  // namespace
}  // namespace platform
