#include "platform/base/file_attributes.h"
#include "platform/base/find.h"
#include "platform/base/find_pattern.h"
#include "platform/base/find_short_name.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

#include "hgtest/test_root.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(FindPattern, FollowsTheWindowsWildcardRules) {
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*", "report.txt", true},    {"*.*", "noext", true},        {"*.*", ".hidden", true},
      {"*", "a.b.c", true},           {"*.txt", "a.txt", true},      {"*.txt", "A.TXT", true},
      {"*.txt", "a.b.txt", true},     {"*.txt", "a.txt.bak", false}, {"*.txt", "atxt", false},
      {"*.", "noext", true},          {"*.", "a.b", false},          {"a?.txt", "ab.txt", true},
      {"a?.txt", "a.txt", true},      {"a?.txt", "abc.txt", false},  {"??", "a", true},
      {"??", "abc", false},           {"?", "ab", false},            {"*.?", "a", true},
      {"*.?", "a.b", true},           {"*.?", "a.bc", false},        {"file*", "FILE1.doc", true},
      {"*a*", "bab", true},           {"*a*", "bbb", false},         {"Report.txt", "rEPORT.TXT", true},
      {"Report.txt", "Report.txt2", false}, {"x*.*", "xa", true},    {"x*.*", "ya", false},
      {"été.*", "ÉTÉ.txt", true},     {"*.htm", "page.html", false}, {"abc.", "abc", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesFindPattern(c.name, c.pattern), c.matches) << c.pattern << " vs " << c.name;
}

TEST(FindShortName, IsEmptyForShortNamesAndCountedUpForLongOnes) {
  EXPECT_TRUE(IsShortName("readme.txt"));
  EXPECT_TRUE(IsShortName("README"));
  EXPECT_FALSE(IsShortName("readme.text"));
  EXPECT_FALSE(IsShortName("long name.txt"));
  EXPECT_FALSE(IsShortName("a.b.c"));
  EXPECT_FALSE(IsShortName(".profile"));
  const std::vector<std::string> names = {"Program Files", "Program Data", "PROGRA~1", "notes.markdown", "x+y.txt",
                                          "a.txt"};
  const std::vector<std::string> expected = {"PROGRA~2", "PROGRA~3", "", "NOTES~1.MAR", "X_Y~1.TXT", ""};
  EXPECT_EQ(AssignShortNames(names), expected);
}

// A folder of thousands of alike names (a mail folder, a temp folder): each gets the next free
// number, the base shortened as the number grows, a short name already there skipped.
TEST(FindShortName, ManyAlikeNamesCountOnPastTheShortNamesThere) {
  std::vector<std::string> names = {"LOGFIL~3.TXT", "LOGFI~12.TXT"};
  for (int i = 0; i < 5000; ++i) names.push_back("logfile entry " + std::to_string(i) + ".txt");
  // Another long base that shortens to the same start takes the next number free to both.
  names.push_back("logfilexy.txt");
  names.push_back("logfile.text");
  const std::vector<std::string> shortNames = AssignShortNames(names);
  const std::vector<std::string> expected = {"LOGFIL~1.TXT", "LOGFIL~2.TXT", "LOGFIL~4.TXT", "LOGFI~11.TXT",
                                             "LOGFI~13.TXT", "LOGFI~14.TXT", "LOG~5002.TXT", "LOG~5003.TXT",
                                             "LOGFIL~1.TEX"};
  EXPECT_EQ((std::vector<std::string>{shortNames[2], shortNames[3], shortNames[4], shortNames[11], shortNames[12],
                                      shortNames[13], shortNames[5001], shortNames[5002], shortNames[5003]}),
            expected);
}

// Names numbered in their text ("file 1000.txt", "file 1001.txt") are bases of their own that
// shorten to one stem: a folder of tens of thousands of them is named in moments, each name
// taking the first number free for its stem.
TEST(FindShortName, ManyBasesSharingAStemTakeTheNextFreeNumber) {
  std::vector<std::string> names;
  for (int i = 0; i < 30000; ++i) names.push_back("file " + std::to_string(i) + ".txt");
  const auto start = std::chrono::steady_clock::now();
  const std::vector<std::string> shortNames = AssignShortNames(names);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  const struct {
    std::size_t index;
    const char* shortName;
  } cases[] = {{0, "FILE0~1.TXT"},     {100, "FILE10~2.TXT"},   {109, "FILE1~11.TXT"},
               {1000, "FILE1~30.TXT"},  {10000, "FIL~8470.TXT"}, {29999, "FI~28469.TXT"}};
  for (const auto& c : cases) EXPECT_EQ(shortNames.at(c.index), c.shortName) << names[c.index];
  EXPECT_EQ(std::set<std::string>(shortNames.begin(), shortNames.end()).size(), names.size());
}

// What a search gives for each name it returns.
std::map<std::string, WIN32_FIND_DATA> Search(const std::string& pattern, std::vector<std::string>* order = nullptr) {
  std::map<std::string, WIN32_FIND_DATA> found;
  WIN32_FIND_DATA data;
  const FindHandle search = FindFirstFile(pattern, &data);
  if (search == INVALID_FIND_HANDLE) return found;
  do {
    if (order) order->push_back(data.cFileName);
    found[data.cFileName] = data;
  } while (FindNextFile(search, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  FindClose(search);
  return found;
}

TEST(Find, ListsAFolderInTheWindowsManner) {
  const std::string posix = hgtest::MakeTempDir("find");
  for (const char* name : {"b.TXT", "a.txt", "noext", ".hidden", "Long File Name.html"})
    hgtest::WriteFile(posix + "/" + name, "12345");
  hgtest::WriteFile(posix + "/sub/inner.txt", "x");
  const std::string dir = ToWindowsPath(posix);

  std::vector<std::string> order;
  const auto all = Search(dir + "\\*.*", &order);
  const std::vector<std::string> expected = {".", "..", ".hidden", "a.txt", "b.TXT", "Long File Name.html", "noext",
                                             "sub"};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(all.at(".").dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(all.at("sub").dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(all.at(".hidden").dwFileAttributes, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  const WIN32_FIND_DATA& file = all.at("Long File Name.html");
  EXPECT_EQ(file.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(file.nFileSizeLow, 5u);
  EXPECT_EQ(file.nFileSizeHigh, 0u);
  EXPECT_EQ(file.cAlternateFileName, "LONGFI~1.HTM");
  EXPECT_EQ(all.at("a.txt").cAlternateFileName, "");
  EXPECT_NE(FileTimeToU64(file.ftLastWriteTime), 0u);
  EXPECT_NE(FileTimeToU64(file.ftCreationTime), 0u);
  EXPECT_NE(FileTimeToU64(file.ftLastAccessTime), 0u);

  std::vector<std::string> texts;
  Search(dir + "\\*.txt", &texts);
  EXPECT_EQ(texts, (std::vector<std::string>{"a.txt", "b.TXT"}));
  std::vector<std::string> bare;
  Search(dir + "\\*.", &bare);
  EXPECT_EQ(bare, (std::vector<std::string>{".", "..", "noext", "sub"}));
  std::vector<std::string> one;
  Search(dir + "\\A.TXT", &one);
  EXPECT_EQ(one, std::vector<std::string>{"a.txt"}) << "names match without regard to case";
}

// The basic level leaves out 8.3 names; the archive bit is read only when not declined.
TEST(Find, ExtendedSearchLeavesOutWhatIsNotAskedFor) {
  const std::string posix = hgtest::MakeTempDir("findex");
  hgtest::WriteFile(posix + "/Long File Name.html", "12345");
  WIN32_FIND_DATA data;
  const std::string pattern = ToWindowsPath(posix) + "\\*.html";
  const struct {
    FINDEX_INFO_LEVELS level;
    DWORD flags;
    DWORD attributes;
    const char* shortName;
  } cases[] = {
      {FindExInfoStandard, 0, FILE_ATTRIBUTE_ARCHIVE, "LONGFI~1.HTM"},
      {FindExInfoBasic, 0, FILE_ATTRIBUTE_ARCHIVE, ""},
      {FindExInfoBasic, FIND_FIRST_EX_NO_ARCHIVE_BIT, FILE_ATTRIBUTE_NORMAL, ""},
  };
  for (const auto& c : cases) {
    FindHandle search = FindFirstFileEx(pattern, c.level, &data, c.flags);
    ASSERT_NE(search, INVALID_FIND_HANDLE);
    EXPECT_EQ(data.cFileName, "Long File Name.html");
    EXPECT_EQ(data.dwFileAttributes, c.attributes);
    EXPECT_EQ(data.cAlternateFileName, c.shortName);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    FindClose(search);
  }
}

TEST(Find, ReportsMissingFoldersAndEmptyResults) {
  const std::string dir = ToWindowsPath(hgtest::MakeTempDir("findnone"));
  WIN32_FIND_DATA data;
  EXPECT_EQ(FindFirstFile(dir + "\\*.zip", &data), INVALID_FIND_HANDLE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFile(dir + "\\missing\\*.*", &data), INVALID_FIND_HANDLE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // An empty folder still holds "." and "..": searches that ask whether it is empty skip them.
  EXPECT_EQ(Search(dir + "\\*.*").size(), 2u);
}

// A walk that declines to look at "." and ".." still gets them, as folders, also from an empty
// folder (which it tells from a missing one so), and every other entry as looked at.
TEST(Find, DotsUnlookedAreStillListedAsFolders) {
  const std::string posix = hgtest::MakeTempDir("finddots");
  for (const char* folder : {"/full", "/empty"}) ASSERT_EQ(::mkdir((posix + folder).c_str(), 0755), 0);
  hgtest::WriteFile(posix + "/full/a.txt", "12345");
  const struct {
    const char* folder;
    std::vector<std::string> names;
  } cases[] = {{"full", {".", "..", "a.txt"}}, {"empty", {".", ".."}}};
  for (const auto& c : cases) {
    WIN32_FIND_DATA data;
    FindHandle search = FindFirstFileEx(ToWindowsPath(posix + "/" + c.folder) + "\\*.*", FindExInfoBasic, &data,
                                        FIND_FIRST_EX_DOTS_UNLOOKED | FIND_FIRST_EX_NO_ARCHIVE_BIT);
    ASSERT_NE(search, INVALID_FIND_HANDLE) << c.folder;
    std::vector<std::string> names;
    do {
      names.push_back(data.cFileName);
      const bool dots = data.cFileName == "." || data.cFileName == "..";
      EXPECT_EQ(data.dwFileAttributes, dots ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL) << data.cFileName;
      if (!dots) {
        EXPECT_EQ(data.nFileSizeLow, 5u);
      }
    } while (FindNextFile(search, &data));
    FindClose(search);
    EXPECT_EQ(names, c.names) << c.folder;
  }
}

TEST(Find, FindsNamesBelowLongPaths) {
  std::string posix = hgtest::MakeTempDir("findlong");
  while (posix.size() < 300) posix += "/" + std::string(50, 'p');
  hgtest::WriteFile(posix + "/deep.txt", "deep");
  const auto found = Search(ToWindowsPath(posix) + "\\*.txt");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.begin()->second.nFileSizeLow, 4u);
}

constexpr DWORD kWalkFlags = FIND_FIRST_EX_DOTS_UNLOOKED | FIND_FIRST_EX_NO_ARCHIVE_BIT;

// The names a search of the subfolder the parent gave last lists, or its error.
std::string SearchSubfolder(FindHandle parent) {
  WIN32_FIND_DATA data;
  const FindHandle search = FindFirstFileInSubfolder(parent, "*", FindExInfoBasic, &data, kWalkFlags);
  if (search == INVALID_FIND_HANDLE) return "error " + std::to_string(GetLastError());
  std::string names;
  do {
    names += data.cFileName + " ";
  } while (FindNextFile(search, &data));
  FindClose(search);
  return names;
}

// A walk descends into the folder its parent listed, or into nothing: whatever took that folder's
// place between the listing and the descent (a link to someone else's folder, another folder, a
// file) is refused as a change and never listed; a folder gone is missing. The same whether the
// parent's folder is still open or was let go (a walk deeper than the folders it keeps open).
TEST(Find, ASubfolderIsSearchedOnlyWhileItIsTheFolderListed) {
  const struct {
    const char* change;
    std::function<void(const std::string& docs, const std::string& other)> make;
    std::string found;
  } cases[] = {
      {"none", [](const std::string&, const std::string&) {}, ". .. mine.txt "},
      {"a link to another folder",
       [](const std::string& docs, const std::string& other) {
         ASSERT_EQ(std::rename(docs.c_str(), (docs + ".old").c_str()), 0);
         ASSERT_EQ(::symlink(other.c_str(), docs.c_str()), 0);
       },
       "error 1006"},
      {"another folder",
       [](const std::string& docs, const std::string& other) {
         ASSERT_EQ(std::rename(docs.c_str(), (docs + ".old").c_str()), 0);
         ASSERT_EQ(std::rename(other.c_str(), docs.c_str()), 0);
       },
       "error 1006"},
      {"a file",
       [](const std::string& docs, const std::string&) {
         ASSERT_EQ(std::rename(docs.c_str(), (docs + ".old").c_str()), 0);
         hgtest::WriteFile(docs, "x");
       },
       "error 1006"},
      {"nothing",
       [](const std::string& docs, const std::string&) {
         ASSERT_EQ(std::rename(docs.c_str(), (docs + ".old").c_str()), 0);
       },
       "error 3"},
  };
  for (const bool parentLetGo : {false, true}) {
    // Searches enough to pass the folders kept open: the next one lets its folder go.
    std::vector<FindHandle> held;
    const std::string filler = ToWindowsPath(hgtest::MakeTempDir("findfill")) + "\\*";
    for (int i = 0; parentLetGo && i < 200; ++i) {
      WIN32_FIND_DATA data;
      held.push_back(FindFirstFileEx(filler, FindExInfoBasic, &data, kWalkFlags));
    }
    for (const auto& c : cases) {
      const std::string root = hgtest::MakeTempDir("findswap");
      hgtest::WriteFile(root + "/user/docs/mine.txt", "mine");
      hgtest::WriteFile(root + "/other/theirs.txt", "theirs");
      WIN32_FIND_DATA data;
      const FindHandle parent = FindFirstFileEx(ToWindowsPath(root + "/user") + "\\*", FindExInfoBasic, &data, kWalkFlags);
      ASSERT_NE(parent, INVALID_FIND_HANDLE);
      while (data.cFileName != "docs") ASSERT_TRUE(FindNextFile(parent, &data));
      c.make(root + "/user/docs", root + "/other");
      EXPECT_EQ(SearchSubfolder(parent), c.found) << c.change << (parentLetGo ? ", the parent's folder let go" : "");
      FindClose(parent);
    }
    for (FindHandle search : held) FindClose(search);
  }
}

// However deep a walk goes, its searches hold a bounded number of descriptors: a tree deeper than
// the process may open files is walked whole.
TEST(Find, AWalkDeeperThanTheOpenFilesLimitReachesTheBottom) {
  std::string bottom = hgtest::MakeTempDir("finddeep");
  const std::string top = bottom;
  for (int depth = 0; depth < 300; ++depth) bottom += "/d";
  hgtest::WriteFile(bottom + "/bottom.txt", "deep");
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  const rlimit lowered{200, limit.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  std::vector<FindHandle> searches;
  std::string reached;
  WIN32_FIND_DATA data;
  FindHandle search = FindFirstFileEx(ToWindowsPath(top) + "\\*", FindExInfoBasic, &data, kWalkFlags);
  while (search != INVALID_FIND_HANDLE) {
    searches.push_back(search);
    while (data.cFileName == "." || data.cFileName == "..") FindNextFile(search, &data);
    reached = data.cFileName;
    search = reached == "d" ? FindFirstFileInSubfolder(search, "*", FindExInfoBasic, &data, kWalkFlags)
                            : INVALID_FIND_HANDLE;
  }
  const DWORD error = GetLastError();
  for (FindHandle open : searches) FindClose(open);
  ::setrlimit(RLIMIT_NOFILE, &limit);
  EXPECT_EQ(reached, "bottom.txt") << "stopped after " << searches.size() << " folders with error " << error;
  EXPECT_EQ(searches.size(), 301u);
}

}  // namespace
}  // namespace platform
