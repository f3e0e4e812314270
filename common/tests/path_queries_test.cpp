/*
 * Asks for the kind, size, emptiness and content of real files through a temporary folder declared
 * as a drive letter, and builds directory trees on drives and shares. Fixture tests write under
 * the POSIX folder and query under the drive path, so their checks cross the path mapping as well.
 * The zip limit test needs no file at all, and the tree test declares a share of its own.
 */
#include "common/path_queries.h"

#include <gtest/gtest.h>

#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "hgtest/test_root.h"
#include "platform/base/drive_table.h"
#include "platform/base/path_map.h"

namespace {

class PathQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = hgtest::MakeTempDir("queries");
    drive_ = platform::DeclareVirtualDrive({.folder = folder_});
    // Stops the set-up before a root is built from letter 0, the answer when no drive was
    // declared.
    ASSERT_NE(drive_, 0);
    root_ = std::string(1, drive_) + ":\\";
  }
  void TearDown() override { platform::RemoveVirtualDrive(drive_); }

  // Writes under the POSIX name and returns the drive-letter name of the same file, the form the
  // queries take.
  std::string Write(const std::string& name, const std::string& bytes) {
    hgtest::WriteFile(folder_ + "/" + name, bytes);
    return root_ + name;
  }

  std::string folder_;
  char drive_ = 0;
  std::string root_;
};

TEST_F(PathQueriesTest, KindsSizesAndRoots) {
  const std::string file = Write("a.txt", "hello");
  platform::DWORD size = 0;
  EXPECT_EQ(GetPathKindAndSize(file, &size), PATH_FILE);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(GetPathKind(root_), PATH_FOLDER);
  EXPECT_EQ(GetPathKind(root_ + "missing"), PATH_MISSING);
  // An optical drive without a disc answers as a folder, without looking at it.
  EXPECT_EQ(GetPathKind("Q:\\"), PATH_FOLDER);
  platform::ULONGLONG size64 = 0;
  platform::FILETIME time{};
  EXPECT_EQ(GetPathKindSizeAndTime(root_, &size64, &time), PATH_FOLDER);
  // A FILETIME counts 100 ns steps from 1601, so a current time has a large high half; zero would
  // mean the time was not filled in.
  EXPECT_NE(time.dwHighDateTime, 0u);
}

TEST_F(PathQueriesTest, EmptinessAndBinaryContent) {
  // These checks need the drive still empty, so they come before the first folder is made. Only
  // the drive of the path counts here: the missing name behind it changes nothing.
  EXPECT_TRUE(IsDriveRootEmpty(root_ + "anything"));
  EXPECT_TRUE(IsDriveRootEmpty(""));
  EXPECT_TRUE(IsFolderEmptyOrMissing(root_ + "nothing"));
  ASSERT_TRUE(CreateDirectoryTree(root_ + "empty"));
  EXPECT_TRUE(IsFolderEmptyOrMissing(root_ + "empty"));
  EXPECT_FALSE(IsDriveRootEmpty(root_));
  EXPECT_FALSE(IsFolderEmptyOrMissing(root_));

  EXPECT_TRUE(IsFileEmpty(Write("zero", "")));
  EXPECT_FALSE(IsFileEmpty(Write("one", "x")));
  // A missing file is not an empty one, whereas a missing folder does pass as empty above.
  EXPECT_FALSE(IsFileEmpty(root_ + "missing"));

  // The count runs byte by byte, and the file is binary as soon as the zero and high bytes
  // outnumber the rest. The five-byte case gets there at its last byte, 3 against 2; one byte
  // shorter it ends 2 against 2, and a tie is not enough.
  const struct {
    std::string bytes;
    bool binary;
  } cases[] = {
      {"", false},
      {"plain text\r\n", false},
      {std::string("\0abc", 4), true},  // the first byte already outnumbers the others
      {std::string("ab\0\xff\xfe", 5), true},
      {std::string("ab\0\xff", 4), false},
      {std::string(600, 'a') + std::string(600, '\0'), false},  // only 512 bytes are read
  };
  for (const auto& c : cases) EXPECT_EQ(IsBinaryFile(Write("b", c.bytes)), c.binary) << c.bytes.size();
  EXPECT_TRUE(IsBinaryFile(root_ + "missing"));
}

TEST_F(PathQueriesTest, LongPathsAreFound) {
  // Starts from the bare letter and colon. Each pass adds 25 characters and a separator, so the
  // loop ends at 2 + 12 * 26 = 314, well past the 260 of MAX_PATH.
  std::string path = root_.substr(0, 2);
  while (path.size() < 300) AppendPathComponent(path, "a-rather-long-folder-name");
  ASSERT_TRUE(CreateDirectoryTree(path));
  const std::string file = JoinPath(path, "f.txt");
  ASSERT_GT(file.size(), 260u);
  ASSERT_TRUE(CreateEmptyFile(file));
  platform::WIN32_FIND_DATA data;
  const platform::FindHandle search = FindFirstFileLongPath(file, &data);
  ASSERT_NE(search, platform::INVALID_FIND_HANDLE);
  EXPECT_EQ(data.cFileName, "f.txt");
  platform::FindClose(search);
}

// The limit itself still fits: 2^31 bytes without large files, 2^32 - 1 with them. One byte more
// exceeds it.
TEST(PathQueries, ZipSizeLimit) {
  const struct {
    platform::ULONGLONG size;
    bool largeFiles;
    bool exceeds;
  } cases[] = {
      {1ULL << 31, false, false},      {(1ULL << 31) + 1, false, true}, {(1ULL << 32) - 1, true, false},
      {1ULL << 32, true, true},        {5ULL << 30, false, true},       {0, false, false},
  };
  for (const auto& c : cases) {
    platform::WIN32_FIND_DATA data;
    // Both halves matter: 5 GiB has 1 in the high half and only 1 GiB in the low one, which alone
    // would seem to fit.
    data.nFileSizeHigh = static_cast<platform::DWORD>(c.size >> 32);
    data.nFileSizeLow = static_cast<platform::DWORD>(c.size);
    EXPECT_EQ(ExceedsZipFileSizeLimit(data, c.largeFiles), c.exceeds) << c.size;
  }
}

TEST(PathCreation, TreesOnDrivesAndShares) {
  const std::string share = hgtest::MakeTempDir("share");
  ASSERT_TRUE(platform::DeclareVirtualShare("\\\\nas\\backup", {.folder = share}));
  // No folder is made for the server; the share exists; both folders below it are made.
  EXPECT_EQ(CreateDirectoryTree("\\\\nas\\backup\\one\\two"), 1);
  EXPECT_EQ(GetPathKind("\\\\nas\\backup\\one\\two"), PATH_FOLDER);
  // Neither the dot nor the closing separator may count as a folder name or make the call fail.
  EXPECT_EQ(CreateDirectoryTree("\\\\nas\\backup\\.\\three\\"), 1);
  EXPECT_EQ(GetPathKind("\\\\nas\\backup\\three"), PATH_FOLDER);
  // A share that was not declared cannot be created, so the tree below it fails, as does an empty
  // path.
  EXPECT_EQ(CreateDirectoryTree("\\\\other\\share\\x"), 0);
  EXPECT_EQ(CreateDirectoryTree(""), 0);
  platform::RemoveVirtualShare("\\\\nas\\backup");

  const std::string folder = hgtest::MakeTempDir("tree");
  const std::string windows = platform::ToWindowsPath(folder);
  EXPECT_EQ(CreateDirectoryTree(windows + "\\a\\b\\c"), 1);
  EXPECT_EQ(GetPathKind(windows + "\\a\\b\\c"), PATH_FOLDER);
  ASSERT_TRUE(CreateEmptyFile(windows + "\\file"));
  // A plain file in the middle of the path cannot hold a folder, so the call must report failure.
  EXPECT_EQ(CreateDirectoryTree(windows + "\\file\\below"), 0);
}

}  // namespace
