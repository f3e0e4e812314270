// The names an import gives a second copy, and how it takes an export's member list and job
// file lists apart.
#include <gtest/gtest.h>

#include <filesystem>

#include "harrowg9/taskimport/import_members.h"
#include "harrowg9/taskimport/unique_names.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"

namespace harrowg9::test {
namespace {

TEST(UniqueNames, TheFirstFreeNumberGoesBeforeTheLastDotAndNeverPilesUp) {
  const std::string root = hgtest::MakeTempDir("unique");
  const std::string windows = platform::ToWindowsPath(root);
  // The first two entries put a file c into the folders "a.b" and "a (2).b", so the number 2 is
  // already taken when "a.b\c" is asked for.
  for (const char* file : {"a.b/c", "a (2).b/c", "plain", "x.zip", "x (2).zip"}) {
    std::filesystem::create_directories(std::filesystem::path(root + "/" + file).parent_path());
    hgtest::WriteFile(root + "/" + file, "");
  }
  std::filesystem::create_directories(root + "/Copies");
  std::filesystem::create_directories(root + "/Copies (2)");
  std::filesystem::create_directories(root + "/Copies (2) (2)");
  // Each name goes through both functions, and each function reacts only to its own kind: the file
  // "plain" does not block a folder of that name, nor the folder "Copies" a file. For "x.zip" the
  // number 2 is taken, so 3 follows. A number already in the given name counts as part of it, so
  // "x (2).zip" gets a second one.
  const struct {
    std::string given;
    std::string file;
    std::string folder;
  } cases[] = {
      {"a.b\\c", "a (3).b\\c", "a.b\\c"},  // the dot of a folder name counts
      {"plain", "plain (2)", "plain"},
      {"x.zip", "x (3).zip", "x.zip"},
      {"x (2).zip", "x (2) (2).zip", "x (2).zip"},
      {"Copies", "Copies", "Copies (3)"},
      {"free.zip", "free.zip", "free.zip"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.given);
    EXPECT_EQ(MakeUniqueFileName(windows + "\\" + each.given), windows + "\\" + each.file);
    EXPECT_EQ(MakeUniqueFolderPath(windows + "\\" + each.given), windows + "\\" + each.folder);
  }
}

TEST(ImportMembers, SortedByExtensionAndNamesWithFoldersMarkUnsafe) {
  // Two scripts are given and the later one is expected to win. The mixed case shows that
  // extensions are compared without regard to case, and "Docs.zip.001" counts as a backup too.
  const ImportMembers members =
      SortImportMembers({"Old.hgs", "Docs.HGS", "Docs.hgj", "Docs.zif", "Docs(1).ZIF", "Docs.zip", "Docs.zip.001"});
  EXPECT_EQ(members.script, "Docs.HGS");
  EXPECT_EQ(members.job, "Docs.hgj");
  EXPECT_EQ(members.catalogs, (std::vector<std::string>{"Docs.zif", "Docs(1).ZIF"}));
  EXPECT_EQ(members.backups, (std::vector<std::string>{"Docs.zip", "Docs.zip.001"}));
  EXPECT_FALSE(members.unsafe);
  for (const char* name : {"../x.hgs", "/etc/x.zif", "C:x.zip", "a\\b.zif", "..", ""}) {
    SCOPED_TRACE(name);
    // The valid script beside each bad name leaves that name as the only reason for the mark.
    EXPECT_TRUE(SortImportMembers({"Docs.hgs", name}).unsafe);
  }
}

TEST(ImportMembers, TheListsArePairedUntilText3EndsAndText1MustLastAsLong) {
  // The third path has no closing bar and so does not count. Two pairs remain, and the surplus
  // "c.zif" is ignored.
  const auto pairs = PairBackupLists("a.zif|b.zif|c.zif|", "C:\\A.zip|C:\\B.zip|rest without bar");
  ASSERT_TRUE(pairs);
  ASSERT_EQ(pairs->size(), 2u);
  EXPECT_EQ((*pairs)[1].catalog, "b.zif");
  EXPECT_EQ((*pairs)[1].path, "C:\\B.zip");
  // Two closed paths with only one catalog give no result at all, rather than a shortened list.
  EXPECT_FALSE(PairBackupLists("a.zif|", "C:\\A.zip|C:\\B.zip|"));
  EXPECT_TRUE(PairBackupLists("", "")->empty());
}

TEST(ImportMembers, OnlyAbsolutePathsOfThisMachinesFormOutsideTheProgramsFolders) {
  // Beside relative forms, the bare roots of a drive or share, "." and ".." parts, forward slashes
  // and doubled backslashes are refused. A backslash at the end is accepted.
  const struct {
    const char* path;
    bool absolute;
  } cases[] = {
      {"C:\\Backups\\Docs.zip", true}, {"\\\\server\\share\\Docs.zip", true}, {"C:\\Copies\\", true},
      {"/", false},           {"C:\\", false},      {"\\\\server\\share", false}, {"Backups\\Docs.zip", false},
      {"C:Docs.zip", false},  {"C:\\a\\..\\b", false}, {"C:\\a\\.\\b", false},      {"C:\\a/b", false},
      {"C:\\a\\\\b", false},
  };
  for (const auto& each : cases) EXPECT_EQ(IsAbsoluteWindowsPath(each.path), each.absolute) << each.path;
  // One folder ends in a backslash and the other does not; both must match whole path parts, so
  // "D:\Sets2" lies outside "D:\Sets".
  const std::vector<std::string> folders = {"C:\\Program\\Scripts\\", "D:\\Sets"};
  EXPECT_TRUE(IsInsideAnyFolder("c:\\program\\scripts", folders));
  EXPECT_TRUE(IsInsideAnyFolder("D:\\Sets\\Docs\\x.zif", folders));
  EXPECT_FALSE(IsInsideAnyFolder("D:\\Sets2\\x.zip", folders));
}

}  // namespace
}  // namespace harrowg9::test
