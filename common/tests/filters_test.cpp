/*
 * Checks the include and exclude filters from their text up to the decision about a file or
 * folder. A text is split into file and folder patterns, these are matched against paths, and
 * TaskFilters combines an include and an exclude text. Mind the results: the list matchers return
 * 1 for a match and the filter questions 1 for "left out", but MatchWildcard returns 0 for a
 * match.
 */
#include "common/filters.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <string>
#include <vector>

namespace {

TEST(Filters, SplitsQuotedItemsAndFolderPatterns) {
  FilterPatternList files, folders;
  // Items are put in lower case, and one ending in "\*.*" becomes a folder pattern with that
  // ending cut back to the backslash.
  SplitFilterText(R"(  *.DOC "C:\My Data\*.*"  )", files, &folders);
  EXPECT_EQ(files, FilterPatternList({"*.doc"}));
  EXPECT_EQ(folders, FilterPatternList({R"(c:\my data\)"}));

  // A lone "*.*" names no folder, so it stays a file pattern. The results of the first call are
  // gone: both lists are replaced, not added to.
  SplitFilterText("*.*", files, &folders);
  EXPECT_EQ(files, FilterPatternList({"*.*"}));
  EXPECT_TRUE(folders.empty());
}

// The page's lists show a filter text's items as the filters use them: the same cuts, only the
// case kept and no folder patterns taken out.
TEST(Filters, ListRowsAreTheFilterItemsWithTheirCase) {
  const struct {
    const char* text;
    std::vector<std::string> items;
  } cases[] = {
      {R"(  *.DOC "C:\My Data\*.*"  )", {"*.DOC", R"(C:\My Data\*.*)"}},
      {R"(a "b c" "d e)", {"a", "b c", "d", "e"}},  // an unclosed quote: the rest as words
      {R"("" x)", {"x"}},
      {"*.bmp   *.GIF\t", {"*.bmp", "*.GIF"}},
      {"   ", {}},
  };
  for (const auto& c : cases) {
    // The row already present shows that the function appends to the list.
    std::vector<std::string> rows{"kept"};
    FillListCtrlFromItemText(rows, c.text);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.items.begin(), c.items.end());
    EXPECT_EQ(rows, expected) << c.text;

    FilterPatternList files;
    // Without a folder list nothing is taken out, so "c:\my data\*.*" stays whole among the file
    // patterns.
    SplitFilterText(c.text, files, nullptr);
    FilterPatternList lowered;
    for (std::string item : c.items) {
      // The cast is needed because tolower is undefined for negative values, which a plain char
      // can hold.
      for (char& ch : item) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      lowered.push_back(item);
    }
    EXPECT_EQ(files, lowered) << c.text;
  }
}

// A pattern without a drive may begin at any folder: "work\*.tmp" fits c:\old\work\sub\x.tmp, but
// only with sub-folders allowed, as the file lies one level below work. "*.*" also takes a name
// without a dot.
TEST(Filters, FilePatternsMatchByNameAndFolder) {
  const struct {
    const char* pattern;
    const char* path;
    bool subfolders;
    int expected;
  } cases[] = {
      {"report.txt", R"(c:\a\report.txt)", false, 1},
      {"report.txt", R"(d:\report.txt)", false, 1},
      {R"(work\*.tmp)", R"(c:\work\x.tmp)", false, 1},
      {R"(work\*.tmp)", R"(c:\old\work\sub\x.tmp)", false, 0},
      {R"(work\*.tmp)", R"(c:\old\work\sub\x.tmp)", true, 1},
      {R"(c:\data\*.txt)", R"(c:\data\a.txt)", false, 1},
      {R"(c:\data\*.txt)", R"(c:\data\sub\a.txt)", false, 0},
      {R"(c:\data\*.txt)", R"(c:\data\sub\a.txt)", true, 1},
      {R"(c:\data\*.txt)", R"(d:\data\a.txt)", true, 0},
      {"*.*", R"(c:\x\noextension)", false, 1},
      {"*.doc", R"(c:\x\a.docx)", false, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchFilePatternList({c.pattern}, c.path, c.subfolders), c.expected)
        << c.pattern << " ~ " << c.path << " subfolders=" << c.subfolders;
}

TEST(Filters, FolderPatternsMatchWholeFolderNames) {
  const FilterPatternList absolute = {R"(c:\my data\)"};
  EXPECT_EQ(MatchFolderPatternList(absolute, R"(c:\my data)", false), 1);
  EXPECT_EQ(MatchFolderPatternList(absolute, R"(c:\my data\sub)", false), 0);
  EXPECT_EQ(MatchFolderPatternList(absolute, R"(c:\my data\sub)", true), 1);
  // The comparison has to end at a separator, so "my data" is not found at the start of "my
  // database".
  EXPECT_EQ(MatchFolderPatternList(absolute, R"(c:\my database)", true), 0);
  const FilterPatternList relative = {R"(cache\)"};
  EXPECT_EQ(MatchFolderPatternList(relative, R"(c:\app\cache)", false), 1);
  EXPECT_EQ(MatchFolderPatternList(relative, R"(c:\app\cache\x)", true), 1);
  EXPECT_EQ(MatchFolderPatternList(relative, R"(c:\app\cache\x)", false), 0);
}

TEST(Filters, JobFiltersCombineIncludeAndExclude) {
  TaskFilters job;
  // An empty include text lets everything in, so only the exclude pattern decides.
  BuildTaskFilters(job, "", "*.tmp");
  EXPECT_EQ(IsFileFilteredOut(R"(C:\Work\A.DOC)", job), 0);
  EXPECT_EQ(IsFileFilteredOut(R"(C:\Work\B.TMP)", job), 1);
  EXPECT_EQ(IsFolderFilteredOut(R"(C:\Work)", job), 0);

  // Exclusion wins over inclusion: ~report.doc fits "*.doc" but is left out by "~*.doc", and
  // C:\Keep\Old is left out although it lies inside C:\Keep. Once there are include patterns,
  // whatever fits none of them, such as report.txt or C:\Other, is left out too.
  BuildTaskFilters(job, R"(*.doc "C:\Keep\*.*")", R"(~*.doc C:\Keep\Old\*.*)");
  EXPECT_EQ(IsFileFilteredOut(R"(c:\x\report.doc)", job), 0);
  EXPECT_EQ(IsFileFilteredOut(R"(c:\x\~report.doc)", job), 1);
  EXPECT_EQ(IsFileFilteredOut(R"(c:\x\report.txt)", job), 1);
  EXPECT_EQ(IsFolderFilteredOut(R"(C:\Keep)", job), 0);
  EXPECT_EQ(IsFolderFilteredOut(R"(C:\Keep\Old)", job), 1);
  EXPECT_EQ(IsFolderFilteredOut(R"(C:\Other)", job), 1);

  FreeTaskFilters(job);
  // After freeing, the filters act as if empty, and the file rejected above passes.
  EXPECT_EQ(IsFileFilteredOut(R"(c:\x\report.txt)", job), 0);
}

// Here 0 means a match and 1 none. Case counts, so "*.txt" misses notes.TXT; the filter lists
// avoid this by lowering their text first. Flag 1 stops '?' from matching a backslash, though '*'
// still crosses it. Flag 4 requires a leading dot to be written out in the pattern, and with both
// flags (5) a dot right after a backslash counts as leading as well.
TEST(Filters, MatchWildcardRules) {
  const struct {
    const char* pattern;
    const char* name;
    int flags;
    int expected;
  } cases[] = {
      {"a**", "a", 0, 0},
      {"a*?", "a", 0, 1},
      {"a**b", "ab", 0, 1},
      {"a**b", "axb", 0, 0},
      {"*.txt", "notes.txt", 0, 0},
      {"*.txt", "notes.TXT", 0, 1},
      {"n?tes", "notes", 0, 0},
      {"?", "", 0, 1},
      {"*", R"(a\b)", 1, 0},
      {"a?b", R"(a\b)", 1, 1},
      {"a?b", R"(a\b)", 0, 0},
      {"*x", ".x", 4, 1},
      {".*", ".x", 4, 0},
      {"?x", ".x", 4, 1},
      {R"(d\*)", R"(d\.x)", 5, 1},
      {R"(d\*)", R"(d\.x)", 4, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchWildcard(c.pattern, c.name, c.flags), c.expected)
        << c.pattern << " ~ " << c.name << " flags=" << c.flags;

  // Cleared first so that EINVAL can only come from the call with the unsupported flag 8.
  errno = 0;
  EXPECT_EQ(MatchWildcard("*", "x", 8), -1);
  EXPECT_EQ(errno, EINVAL);
}

TEST(Filters, LongPathsMatchWhole) {
  // The folder alone is 404 characters, beyond the classic Windows limit of 260. The two paths
  // differ only after it, so a match on shortened text could not tell them apart.
  const std::string folder = "c:\\" + std::string(400, 'd') + "\\";
  EXPECT_EQ(MatchFilePatternList({folder + "*.txt"}, folder + "a.txt", false), 1);
  EXPECT_EQ(MatchFilePatternList({folder + "*.txt"}, folder + "sub\\a.txt", false), 0);
}

}  // namespace
