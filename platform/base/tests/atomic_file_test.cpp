#include "platform/base/atomic_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "hgtest/test_root.h"
#include "platform/base/last_error.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::size_t FilesIn(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(AtomicFile, CommitReplacesTheTargetAndLeavesNoTemporary) {
  const std::string dir = hgtest::MakeTempDir();
  const std::string target = dir + "/stored.txt";
  hgtest::WriteFile(target, "old");
  AtomicFile file(target);
  ASSERT_TRUE(file.Open());
  EXPECT_EQ(hgtest::ReadFile(target), "old");
  ASSERT_TRUE(file.Write("new content"));
  ASSERT_TRUE(file.WriteAt(0, "N", 1));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(hgtest::ReadFile(target), "New content");
  EXPECT_EQ(FilesIn(dir), 1u);
}

TEST(AtomicFile, AnUncommittedWriterKeepsTheOldFile) {
  const std::string dir = hgtest::MakeTempDir();
  const std::string target = dir + "/stored.txt";
  hgtest::WriteFile(target, "old");
  {
    AtomicFile file(target);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("half"));
  }
  EXPECT_EQ(hgtest::ReadFile(target), "old");
  EXPECT_EQ(FilesIn(dir), 1u);
}

TEST(AtomicFile, TheFailingDeviceFailsAtEveryOffsetAndKeepsTheOldFile) {
  const std::string dir = hgtest::MakeTempDir();
  const std::string target = dir + "/stored.txt";
  const std::string content = "0123456789abcdef";
  for (std::uint64_t limit = 0; limit < content.size(); ++limit) {
    for (const int error : {ENOSPC, EIO}) {
      hgtest::WriteFile(target, "old");
      SetWriteFailureForTests(limit, error);
      AtomicFile file(target);
      ASSERT_TRUE(file.Open());
      const BOOL written = file.Write(content.substr(0, 5)) && file.Write(content.substr(5));
      ClearWriteFailureForTests();
      EXPECT_FALSE(written) << limit;
      EXPECT_EQ(GetLastError(), ErrorFromErrno(error));
      file.Discard();
      EXPECT_EQ(hgtest::ReadFile(target), "old");
      EXPECT_EQ(FilesIn(dir), 1u);
    }
  }
}

TEST(AtomicFile, AFolderThatCannotHoldTheTemporaryFailsToOpen) {
  AtomicFile file(hgtest::MakeTempDir() + "/missing/stored.txt");
  EXPECT_FALSE(file.Open());
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
}

}  // namespace
}  // namespace platform
