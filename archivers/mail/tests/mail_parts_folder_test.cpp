#include "archivers/mail/mail_parts_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>

#include "archivers/mail/tests/mail_test_support.h"
#include "hgtest/test_root.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;

// Sets whose pieces stopped coming are cleared away when the next set is prepared; sets still
// being collected stay.
TEST(MailPartsFolder, SetsNoPieceReachedForLongAreRemovedOnTheWay) {
  const std::string parts = test::PartsFolder();
  fs::create_directories(parts + "/abandoned");
  hgtest::WriteFile(parts + "/abandoned/piece.1", "old piece");
  fs::create_directories(parts + "/collecting");
  hgtest::WriteFile(parts + "/collecting/piece.1", "recent piece");
  const fs::file_time_type now = fs::file_time_type::clock::now();
  fs::last_write_time(parts + "/abandoned", now - std::chrono::days(kAbandonedSetDays + 1));
  fs::last_write_time(parts + "/collecting", now - std::chrono::days(kAbandonedSetDays - 1));

  const std::string folder = PreparePartsFolder("<new posting@example>");
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(fs::is_directory(platform::ToPosixPath(folder)));
  EXPECT_FALSE(fs::exists(parts + "/abandoned"));
  EXPECT_TRUE(fs::exists(parts + "/collecting/piece.1"));
}

// Pieces wait only in folders of the user's own: a link standing where the "parts" folder or a
// set's folder goes is never followed, so nothing is written or removed through it.
TEST(MailPartsFolder, LinksInPlaceOfItsFoldersAreNotFollowed) {
  const std::string parts = test::PartsFolder();
  const std::string elsewhere = hgtest::MakeTempDir("elsewhere");
  hgtest::WriteFile(elsewhere + "/kept.txt", "kept");
  const std::string identifier = "<linked posting@example>";
  for (const bool linkedSet : {false, true}) {
    SCOPED_TRACE(linkedSet ? "the set's folder" : "the parts folder");
    fs::remove_all(parts);
    if (linkedSet) {
      fs::create_directories(parts);
      fs::create_directory_symlink(elsewhere, parts + "/" + PartsFolderName(identifier));
    } else {
      fs::create_directory_symlink(elsewhere, parts);
    }
    EXPECT_EQ(PreparePartsFolder(identifier), "");
    EXPECT_EQ(hgtest::ReadFile(elsewhere + "/kept.txt"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
  }
  fs::remove_all(parts);
  const std::string folder = PreparePartsFolder(identifier);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(fs::status(parts).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(platform::ToPosixPath(folder)).permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
}  // namespace harrowg9
