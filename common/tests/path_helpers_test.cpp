/*
 * Checks the path helpers through tables of inputs and expected results: joining, taking apart,
 * converting slashes, grouping digits and validating target paths. The helpers that edit a string
 * in place get a fresh copy of each input.
 */
#include "common/path_helpers.h"

#include <gtest/gtest.h>

namespace {

TEST(PathHelpers, JoinAndAppendKeepOneSeparator) {
  const struct {
    const char* folder;
    const char* tail;
    const char* joined;
  } cases[] = {
      {"C:\\Data\\", "\\x.txt", "C:\\Data\\x.txt"},
      {"C:\\Data", "x.txt", "C:\\Data\\x.txt"},
      {"C:\\Data", "\\x.txt", "C:\\Data\\x.txt"},
      {"", "x.txt", "\\x.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinPath(c.folder, c.tail), c.joined) << c.folder << " + " << c.tail;

  std::string buffer = "ftp/dir/";
  // A forward slash already counts as the separator, so the component's leading backslash is
  // dropped and no second one is added.
  AppendPathComponent(buffer, "\\name");
  EXPECT_EQ(buffer, "ftp/dir/name");
  std::string empty;
  AddTrailingBackslash(empty);
  EXPECT_EQ(empty, "");
  std::string folder = "C:\\a";
  AddTrailingBackslash(folder);
  EXPECT_EQ(folder, "C:\\a\\");
}

TEST(PathHelpers, Parts) {
  // The two extension columns differ on purpose. With neither dot nor folder, "readme" is its own
  // file extension but has no extension; ".profile" and an extension starting with a space also
  // give different answers. A dot in a folder name counts for neither.
  const struct {
    const char* path;
    const char* name;
    const char* folder;
    const char* fileExtension;
    const char* extension;
  } cases[] = {
      {"C:\\Data\\x.txt", "x.txt", "C:\\Data", "txt", "txt"},
      {"readme", "readme", "", "readme", ""},
      {"C:\\my.folder\\readme", "readme", "C:\\my.folder", "", ""},
      {".profile", ".profile", "", "", "profile"},
      {"A:x.tar.gz", "x.tar.gz", "", "gz", "gz"},
      {"C:\\a\\b. c", "b. c", "C:\\a", " c", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFileNamePart(c.path), c.name) << c.path;
    EXPECT_EQ(FindFileNamePart(c.path), c.name) << c.path;
    EXPECT_EQ(GetFolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(FindFolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(GetFileExtensionPart(c.path), c.fileExtension) << c.path;
    EXPECT_EQ(GetExtensionPart(c.path), c.extension) << c.path;
  }
}

TEST(PathHelpers, StripAndSplit) {
  // StripFileName drops the backslash before the name unless it belongs to the root: C:\a\b
  // becomes C:\a, but C:\a keeps the backslash after the colon. SplitPath leaves it on the folder,
  // so both parts put together give the path again.
  const struct {
    const char* path;
    const char* stripped;
    const char* splitFolder;
  } cases[] = {
      {"C:\\a\\b", "C:\\a", "C:\\a\\"}, {"C:\\a", "C:\\", "C:\\"}, {"C:\\", "C:\\", "C:\\"},
      {"C:x", "C:", "C:"},              {"x", "", ""},             {"\\x", "\\", "\\"},
  };
  for (const auto& c : cases) {
    std::string buffer = c.path;
    StripFileName(buffer);
    EXPECT_EQ(buffer, c.stripped) << c.path;
    std::string folder;
    std::string name;
    SplitPath(&folder, &name, c.path);
    EXPECT_EQ(folder, c.splitFolder) << c.path;
    EXPECT_EQ(folder + name, c.path);
  }
  std::string name;
  SplitPath(nullptr, &name, "C:\\a\\b.txt");
  EXPECT_EQ(name, "b.txt");
}

TEST(PathHelpers, RelativeAndSlashes) {
  EXPECT_TRUE(IsRelativePath("a\\b"));
  // A single leading backslash still counts as relative because it names no drive, whereas a drive
  // letter or a server name makes a path absolute, even C:a without a backslash.
  EXPECT_TRUE(IsRelativePath("\\a"));
  EXPECT_FALSE(IsRelativePath("\\\\server\\share"));
  EXPECT_FALSE(IsRelativePath("C:a"));
  std::string path = "a/b\\c";
  SlashesToBackslashes(path);
  EXPECT_EQ(path, "a\\b\\c");
  ConvertBackslashesToSlashes(path);
  EXPECT_EQ(path, "a/b/c");
}

TEST(PathHelpers, ThousandsSeparators) {
  // Groups are counted leftwards from the decimal point, so the fraction stays ungrouped, and no
  // comma follows a minus sign or precedes the first digit.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"0", "0"},         {"999", "999"},           {"1000", "1,000"},
               {"123456", "123,456"}, {"1234567.891", "1,234,567.891"}, {"-12345", "-12,345"}};
  for (const auto& c : cases) {
    std::string number = c.in;
    InsertThousandsSeparators(number);
    EXPECT_EQ(number, c.out);
  }
}

TEST(PathHelpers, ValidTargetPaths) {
  // A valid path needs a drive letter or a server, and something after the root. Further on, a
  // doubled backslash, a second colon, a forward slash, wildcards, quotes, angle brackets and bars
  // are refused.
  const struct {
    const char* path;
    bool valid;
  } cases[] = {
      {"C:\\", false},          {"C:\\a", true},          {"c:\\backup\\set", true},
      {"\\\\nas\\b", true},     {"\\\\na", false},       {"\\backup", false},
      {"C", false},             {"C:\\a\\\\b", false},    {"\\\\nas\\\\b", false},
      {"C:\\a:b", false},       {"\\\\nas:\\b", false},   {"C:\\a*", false},
      {"C:\\a?", false},        {"C:\\a/b", false},       {"C:\\\"a\"", false},
      {"C:\\<a>", false},       {"C:\\a|b", false},       {"1:\\ab", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidTargetPath(c.path), c.valid) << c.path;
}

}  // namespace
