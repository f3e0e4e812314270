/*
 * Checks that preparing one set of message pieces clears away another set left untouched too long,
 * and spares a set still within the limit.
 */
#include "harrowg9/archivers/mail/mail_parts_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "harrowg9/archivers/mail/tests/mail_test_support.h"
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
  // The folder's own time is set, not the piece's, and only after the pieces are written, because
  // adding a file renews it. The two ages lie one day on either side of the limit.
  fs::last_write_time(parts + "/abandoned", now - std::chrono::days(kAbandonedSetDays + 1));
  fs::last_write_time(parts + "/collecting", now - std::chrono::days(kAbandonedSetDays - 1));

  const std::string folder = PreparePartsFolder("<new posting@example>");
  ASSERT_FALSE(folder.empty());
  // The returned folder is in Windows form and needs mapping before the file system can be asked.
  EXPECT_TRUE(fs::is_directory(platform::ToPosixPath(folder)));
  EXPECT_FALSE(fs::exists(parts + "/abandoned"));
  EXPECT_TRUE(fs::exists(parts + "/collecting/piece.1"));
}

}  // namespace
}  // namespace harrowg9
