/*
 * These tests set file times from Unix seconds and read them back, as a UTC string of fourteen
 * digits or as numbers, and check that failing calls report -1 or an empty string.
 */
#include "platform/base/file_times_from_time_t.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "hgtest/test_root.h"
#include "platform/base/file_time_set.h"

namespace platform {
namespace {

// 2021-03-04 05:06:07 UTC
constexpr std::int64_t kTime = 1614834367;

TEST(LocalFileTimes, WriteTimeIsSetAndFormattedAsAnMdtmReply) {
  const std::string dir = hgtest::MakeTempDir();
  const std::string file = dir + "/a.txt";
  hgtest::WriteFile(file, "x");
  EXPECT_EQ(SetFileWriteTimeFromTimeT(file, kTime), 0);
  EXPECT_EQ(FormatFileWriteTime(file), "20210304050607");
  // This form takes the time as two 32-bit halves, low half first; kTime + 60 fits in the low one,
  // and the minute moves from 06 to 07.
  EXPECT_EQ(SetFileWriteTimeFromTimeT(file, static_cast<std::uint32_t>(kTime + 60), 0u), 0);
  EXPECT_EQ(FormatFileWriteTime(file), "20210304050707");
}

TEST(LocalFileTimes, AllThreeTimesOnFilesAndFolders) {
  const std::string dir = hgtest::MakeTempDir();
  // Three different values, so that access and write times swapped by mistake would be noticed.
  ASSERT_EQ(SetFileTimesFromTimeT(dir, kTime, kTime + 1, kTime + 2), 0);
  PathTimes times;
  ASSERT_TRUE(GetPathTimes(dir, times));
  EXPECT_EQ(times.lastAccess, kTime + 1);
  EXPECT_EQ(times.lastWrite, kTime + 2);
  EXPECT_EQ(SetFileWriteTimeFromTimeT(dir, kTime), 0);
}

TEST(LocalFileTimes, MissingFilesAndTimesOutOfRangeFail) {
  const std::string dir = hgtest::MakeTempDir();
  EXPECT_EQ(FormatFileWriteTime(dir + "/missing"), "");
  EXPECT_EQ(SetFileWriteTimeFromTimeT(dir + "/missing", kTime), -1);
  EXPECT_EQ(SetFileTimesFromTimeT(dir + "/missing", kTime, kTime, kTime), -1);

  const std::string file = dir + "/a.txt";
  hgtest::WriteFile(file, "x");
  ASSERT_EQ(SetFileWriteTimeFromTimeT(file, kTime), 0);
  EXPECT_EQ(SetFileWriteTimeFromTimeT(file, -1), -1);
  // 2^45 seconds is more than a million years, beyond the accepted range; the valid access time
  // beside it doesn't save the call.
  EXPECT_EQ(SetFileTimesFromTimeT(file, kTime, kTime, std::int64_t{1} << 45), -1);
  // Neither refused call has changed the write time set before them.
  EXPECT_EQ(FormatFileWriteTime(file), "20210304050607");
}

}  // namespace
}  // namespace platform
