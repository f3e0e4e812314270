#include "archivers/shared/archive_cursor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "hgtest/test_root.h"
#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;

// A cursor taken up for the wrong file would extract another archive's member under the listed
// position, so only the format that left it, on the very same unchanged file, takes it up.
TEST(ArchiveCursor, TakenUpOnlyByItsFormatWhileTheArchiveIsTheSameFile) {
  const std::string dir = hgtest::MakeTempDir("cursor");
  const std::string posix = dir + "/set.tar";
  hgtest::WriteFile(posix, std::string(4096, 'a'));
  const std::string archive = platform::ToWindowsPath(posix);
  const ArchiveCursor left{3, 2048, 0};

  KeepArchiveCursor("tar", archive, left);
  ASSERT_TRUE(FindArchiveCursor("tar", archive));
  EXPECT_EQ(FindArchiveCursor("tar", archive)->nextOffset, 2048u);
  EXPECT_FALSE(FindArchiveCursor("arj", archive));

  // A later member goes on from the cursor; the same or an earlier one walks from the start.
  std::ifstream in(posix, std::ios::binary);
  EXPECT_EQ(ResumeArchiveWalk("tar", archive, in, 5), 4);
  EXPECT_EQ(in.tellg(), 2048);
  in.seekg(0);
  EXPECT_EQ(ResumeArchiveWalk("tar", archive, in, 3), 0);
  EXPECT_EQ(in.tellg(), 0);
  in.close();

  // Another archive of the same size renamed over it.
  hgtest::WriteFile(dir + "/other.tar", std::string(4096, 'b'));
  fs::rename(dir + "/other.tar", posix);
  EXPECT_FALSE(FindArchiveCursor("tar", archive));

  // The same file written again in place: same inode and size, another write time.
  KeepArchiveCursor("tar", archive, left);
  const fs::file_time_type written = fs::last_write_time(posix);
  hgtest::WriteFile(posix, std::string(4096, 'c'));
  fs::last_write_time(posix, written + std::chrono::seconds(1));
  EXPECT_FALSE(FindArchiveCursor("tar", archive));

  KeepArchiveCursor("tar", archive, left);
  fs::remove(posix);
  EXPECT_FALSE(FindArchiveCursor("tar", archive));
}

// A walk's live state (an open decompressor) serves one call at a time, and like a cursor only
// its format on the unchanged file; the state of a changed file is let go.
TEST(ArchiveCursor, AWalkStateIsTakenOnceByItsFormatWhileTheArchiveIsUnchanged) {
  struct CountedState : ArchiveWalkState {
    explicit CountedState(int& alive) : alive(alive) { ++alive; }
    ~CountedState() override { --alive; }
    int& alive;
  };
  const std::string posix = hgtest::MakeTempDir("walk") + "/set.cab";
  hgtest::WriteFile(posix, std::string(4096, 'a'));
  const std::string archive = platform::ToWindowsPath(posix);
  int alive = 0;

  KeepArchiveWalkState("cab", archive, std::make_unique<CountedState>(alive));
  EXPECT_EQ(TakeArchiveWalkState("tar", archive), nullptr);
  std::unique_ptr<ArchiveWalkState> taken = TakeArchiveWalkState("cab", archive);
  EXPECT_NE(taken, nullptr);
  EXPECT_EQ(TakeArchiveWalkState("cab", archive), nullptr);

  KeepArchiveWalkState("cab", archive, std::move(taken));
  const fs::file_time_type written = fs::last_write_time(posix);
  hgtest::WriteFile(posix, std::string(4096, 'b'));
  fs::last_write_time(posix, written + std::chrono::seconds(1));
  EXPECT_EQ(TakeArchiveWalkState("cab", archive), nullptr);
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace harrowg9
