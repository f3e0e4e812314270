// What the drop list takes from a drop: real files and folders, symbolic links, a loop of links,
// desktop shortcuts, drop modes and the extension filter; and the name edit's refused characters.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "controls/file_drop_rules.h"
#include "controls/name_edit_rules.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/process/shell_link.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Builds one real folder per test with a file, a folder, and good, dangling, looping and shortcut
// links. The cases name its entries, so a renamed entry has to be changed there as well.
class FileDropRulesTest : public ::testing::Test {
 protected:
  // A failed ASSERT in here keeps the test body from running, so no case is judged against a
  // half-built folder.
  void SetUp() override {
    dir = hgtest::MakeTempDir("drop");
    hgtest::WriteFile(dir + "/notes.TXT", "n");
    hgtest::WriteFile(dir + "/photo.jpg", "p");
    ASSERT_EQ(mkdir((dir + "/Docs").c_str(), 0755), 0);
    ASSERT_EQ(symlink((dir + "/notes.TXT").c_str(), (dir + "/to-notes").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/Docs").c_str(), (dir + "/to-docs").c_str()), 0);
    // A symbolic link can be made without its target, which is how this dangling link and the two
    // links of the loop below come about.
    ASSERT_EQ(symlink((dir + "/gone.txt").c_str(), (dir + "/to-gone").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/loop-b").c_str(), (dir + "/loop-a").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/loop-a").c_str(), (dir + "/loop-b").c_str()), 0);
    // The shortcut is asked for under a .lnk name, but the tests find it on disk with the ending
    // .desktop.
    ASSERT_TRUE(CreateShellLink(W("docs-shortcut.lnk"), W("Docs"), "Docs"));
    // The folder must exist while its shortcut is made and be removed afterwards, which leaves a
    // well-formed shortcut that leads nowhere.
    ASSERT_EQ(mkdir((dir + "/Old").c_str(), 0755), 0);
    ASSERT_TRUE(CreateShellLink(W("old-shortcut.lnk"), W("Old"), "Old"));
    ASSERT_EQ(rmdir((dir + "/Old").c_str()), 0);
  }
  // The Windows form of a name in the folder.
  std::string W(const std::string& name) const { return ToWindowsPath(dir + "/" + name); }

  std::string dir;
};

TEST_F(FileDropRulesTest, DropsAreTakenByKindModeAndFilter) {
  struct Case {
    const char* name;
    DWORD mode;
    const char* filter;
    const char* dropped;
    const char* handedOn;  // name in the folder
    int kind;
  };
  // A kind of 0 means the drop is refused. Links are judged by what they reach: to-notes is handed
  // on as notes.TXT. A link or shortcut whose target is missing is handed on under its own path
  // and counts as a file, whereas a loop is refused outright.
  const Case cases[] = {
      {"file", kDropFiles | kDropFolders, "", "notes.TXT", "notes.TXT", kDroppedFile},
      {"folder", kDropFiles | kDropFolders, "", "Docs", "Docs", kDroppedFolder},
      {"file with folders only", kDropFolders, "", "notes.TXT", "notes.TXT", 0},
      {"folder with files only", kDropFiles, "", "Docs", "Docs", 0},
      {"filter ignores case", kDropFiles | kDropFilteredFiles, ".txt", "notes.TXT", "notes.TXT", kDroppedFile},
      {"filter refuses others", kDropFiles | kDropFilteredFiles, ".txt", "photo.jpg", "photo.jpg", 0},
      {"link to a file", kDropFiles | kDropFolders, "", "to-notes", "notes.TXT", kDroppedFile},
      {"link to a folder", kDropFiles | kDropFolders, "", "to-docs", "Docs", kDroppedFolder},
      {"link to a missing target: the link itself", kDropFiles | kDropFolders, "", "to-gone", "to-gone", kDroppedFile},
      {"a loop of links is refused", kDropFiles | kDropFolders, "", "loop-a", "loop-a", 0},
      {"desktop shortcut to a folder", kDropFiles | kDropFolders | kDropToCallback, "", "docs-shortcut.desktop",
       "Docs", kDroppedFolder},
      {"desktop shortcut to a missing folder: the shortcut itself", kDropFiles | kDropFolders, "",
       "old-shortcut.desktop", "old-shortcut.desktop", kDroppedFile},
      {"missing path", kDropFiles | kDropFolders, "", "nothing-here", "nothing-here", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh rules for each case, so no mode or filter carries over from the one before.
    FileDropRules rules;
    FileDropMode mode;
    mode.mode = c.mode;
    mode.extensionFilter = c.filter;
    EXPECT_EQ(rules.SetDropMode(mode), TRUE);
    const FileDropRules::Taken taken = rules.TakeDroppedPath(W(c.dropped));
    EXPECT_EQ(taken.kind, c.kind);
    // The path is compared only for accepted drops; for a refused one the handedOn column has no
    // effect.
    if (c.kind != 0) {
      EXPECT_EQ(taken.path, W(c.handedOn));
    }
  }
}

TEST_F(FileDropRulesTest, ShortcutsResolveAndOtherPathsDoNot) {
  EXPECT_EQ(FileDropRules::ResolveDroppedLink(""), "");
  EXPECT_EQ(FileDropRules::ResolveDroppedLink(W("notes.TXT")), "");
  EXPECT_EQ(FileDropRules::ResolveDroppedLink(W("Docs")), "");
  // A loop gives the empty string just as a plain file or folder does, so an empty result alone
  // does not tell them apart.
  EXPECT_EQ(FileDropRules::ResolveDroppedLink(W("loop-a")), "");
  EXPECT_EQ(FileDropRules::ResolveDroppedLink(W("docs-shortcut.desktop")), W("Docs"));
  EXPECT_EQ(FileDropRules::ResolveDroppedLink(W("to-notes")), W("notes.TXT"));
}

TEST(NameEditRules, RefusesTheSeparatorsAndQuotes) {
  // Wrapping the literal in std::string leaves out its terminating zero, which a loop over the
  // bare array would pass on as one more character.
  for (const char refused : std::string("\",/<>\\|")) EXPECT_TRUE(IsRefusedNameCharacter(refused)) << refused;
  for (const char taken : std::string("aZ09 .-_*?:;'")) EXPECT_FALSE(IsRefusedNameCharacter(taken)) << taken;
  // The argument is given as a number because it lies beyond ASCII, where a plain char may be
  // signed and turn it negative.
  EXPECT_FALSE(IsRefusedNameCharacter(0x00E9));
}

}  // namespace
}  // namespace harrowg9
