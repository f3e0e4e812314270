/*
 * Checks moving files, folders and links to the home trash, which keeps the item under files and a
 * matching .trashinfo under info. The tests share one trash below the test root, so each uses item
 * names of its own. Successful moves are checked on both sides, the source gone and the stored
 * copy intact, while refusals are checked through the last error. The last test makes the info
 * write fail at one byte after another to show that a failed move changes nothing.
 */
#include "platform/process/shell_trash.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>

#include <unistd.h>

#include "hgtest/test_root.h"
#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Worked out from the environment rather than asked of the code under test, so the first test can
// compare the two.
std::string HomeTrash() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash"; }

TEST(ShellTrashTest, HomeTrashIsInsideTheTestRoot) {
  EXPECT_EQ(HomeTrashFolder(), HomeTrash());
  EXPECT_EQ(HomeTrashFolder().rfind(hgtest::Root(), 0), 0u);
}

TEST(ShellTrashTest, TrashingMovesTheFileAndWritesItsInfo) {
  const std::string dir = hgtest::MakeTempDir("trash");
  const std::string file = dir + "/Report 100%é.txt";
  hgtest::WriteFile(file, "contents");
  ASSERT_TRUE(MoveToTrash(file)) << GetLastError();

  EXPECT_FALSE(fs::exists(file));
  const std::string stored = HomeTrash() + "/files/Report 100%é.txt";
  EXPECT_EQ(hgtest::ReadFile(stored), "contents");
  const std::string info = hgtest::ReadFile(HomeTrash() + "/info/Report 100%é.txt.trashinfo");
  // Path holds the original location percent-encoded as UTF-8 bytes: the space becomes %20, the
  // percent sign %25 and é %C3%A9, while slashes stay. The folder part is taken from canonical
  // without encoding, which fits only as long as the temporary folder's path needs none.
  const std::string prefix = "[Trash Info]\nPath=" + fs::canonical(dir).string() +
                             "/Report%20100%25%C3%A9.txt\nDeletionDate=";
  ASSERT_EQ(info.substr(0, prefix.size()), prefix);
  // The whole remainder has to match, so nothing may follow the date but one newline.
  EXPECT_TRUE(std::regex_match(info.substr(prefix.size()), std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")))
      << info;
  // No temporary info file is left behind.
  for (const auto& entry : fs::directory_iterator(HomeTrash() + "/info"))
    EXPECT_EQ(entry.path().extension(), ".trashinfo") << entry.path();
}

TEST(ShellTrashTest, SameNameTwiceKeepsBothAndFoldersGoWhole) {
  const std::string dir = hgtest::MakeTempDir("twice");
  hgtest::WriteFile(dir + "/a/same.log", "first");
  hgtest::WriteFile(dir + "/b/same.log", "second");
  hgtest::WriteFile(dir + "/tree/inner/x", "x");
  ASSERT_TRUE(MoveToTrash(dir + "/a/same.log"));
  ASSERT_TRUE(MoveToTrash(dir + "/b/same.log"));
  // The trailing slash must not leave an empty item name; the folder is stored as tree.
  ASSERT_TRUE(MoveToTrash(dir + "/tree/"));
  EXPECT_EQ(hgtest::ReadFile(HomeTrash() + "/files/same.log"), "first");
  // The counter goes before the extension, and the info file takes the same changed name, which
  // keeps the pair together.
  EXPECT_EQ(hgtest::ReadFile(HomeTrash() + "/files/same.2.log"), "second");
  EXPECT_TRUE(fs::exists(HomeTrash() + "/info/same.2.log.trashinfo"));
  EXPECT_EQ(hgtest::ReadFile(HomeTrash() + "/files/tree/inner/x"), "x");
  EXPECT_FALSE(fs::exists(dir + "/tree"));
}

TEST(ShellTrashTest, RefusalsLeaveEverythingInPlace) {
  const std::string dir = hgtest::MakeTempDir("refuse");
  EXPECT_FALSE(MoveToTrash(dir + "/missing"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  // The home holds the trash: moving it into itself must not start.
  EXPECT_FALSE(MoveToTrash(std::getenv("HOME")));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(fs::is_directory(std::getenv("HOME")));
  EXPECT_FALSE(MoveToTrash("/"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  // Nothing outside the state root is trashed (a path that names nothing, so a failure here
  // moves nothing either).
  EXPECT_FALSE(MoveToTrash("/hg-outside-the-root-" + std::to_string(getpid())));
  // The missing path inside the root gave ERROR_FILE_NOT_FOUND, so this error shows that the place
  // is judged before the item is looked for.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST(ShellTrashTest, LinksAreTrashedAsLinks) {
  const std::string dir = hgtest::MakeTempDir("link");
  hgtest::WriteFile(dir + "/target", "kept");
  fs::create_symlink(dir + "/target", dir + "/pointer");
  ASSERT_TRUE(MoveToTrash(dir + "/pointer"));
  // Had the link been followed, the target would have been moved instead.
  EXPECT_EQ(hgtest::ReadFile(dir + "/target"), "kept");
  EXPECT_TRUE(fs::is_symlink(HomeTrash() + "/files/pointer"));
}

// The info file is cut at every byte by the failing device: the item stays where it was and the
// trash holds nothing of it. A temporary info file that a killed trasher left goes with the next
// trashing.
TEST(ShellTrashTest, AFailedInfoWriteLeavesTheItemInPlaceAndDeadWritersTemporariesGo) {
  const std::string dir = hgtest::MakeTempDir("cut");
  const std::string file = dir + "/cut.txt";
  hgtest::WriteFile(file, "cut");
  fs::create_directories(HomeTrash() + "/info");
  const std::string dead = HomeTrash() + "/info/.hg-trashinfo-Dead01";
  hgtest::WriteFile(dead, "[Trash Info]\nPa");
  const auto infoNames = [] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(HomeTrash() + "/info")) names.insert(entry.path().filename());
    return names;
  };
  std::set<std::string> before = infoNames();
  // The leftover is taken out of the expected names because even the first failed attempt has to
  // clear it away.
  before.erase(".hg-trashinfo-Dead01");

  std::size_t cut = 0;
  // The write fails after cut bytes, so every length short of the full file is tried in turn. For
  // an info file of N bytes, cuts 0 to N-1 fail and cut N succeeds, which is why the size is
  // compared with cut afterwards.
  for (;; ++cut) {
    ASSERT_LT(cut, 4096u) << "the info file never got written";
    SetWriteFailureForTests(cut, ENOSPC);
    const BOOL trashed = MoveToTrash(file);
    // Switched off before any assertion, since a failing ASSERT leaves the test and later writes
    // would still fail.
    ClearWriteFailureForTests();
    if (trashed) break;
    SCOPED_TRACE("cut at " + std::to_string(cut));
    ASSERT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    ASSERT_EQ(hgtest::ReadFile(file), "cut");
    ASSERT_FALSE(fs::exists(HomeTrash() + "/files/cut.txt"));
    ASSERT_EQ(infoNames(), before);
  }
  const std::string info = hgtest::ReadFile(HomeTrash() + "/info/cut.txt.trashinfo");
  EXPECT_EQ(info.size(), cut);
  EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=") && info.ends_with("\n")) << info;
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(dead));
}

}  // namespace
}  // namespace platform
