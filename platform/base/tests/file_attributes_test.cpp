/*
 * These tests check how Windows file attributes are derived from POSIX files, and above all how
 * the archive bit behaves. Paths are built in Windows form, and the helpers turn them back into
 * POSIX form to write test data directly. The archive tests clear the bit, change the file by a
 * write or a rename, and then ask for the bit again. They run with the record in an extended
 * attribute and again with it in a separate store, a mode that SetUp chooses before the test body
 * and TearDown resets.
 */
#include "platform/base/file_archive_bit.h"
#include "platform/base/file_attributes.h"
#include "platform/base/file_time.h"
#include "platform/base/files.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

#include "hgtest/test_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace platform {
namespace {

std::string WindowsTempDir(const std::string& hint) { return ToWindowsPath(hgtest::MakeTempDir(hint)); }

void Put(const std::string& windowsPath, const std::string& bytes) {
  hgtest::WriteFile(ToPosixPath(windowsPath), bytes);
}

// File times come from a clock that may advance in steps of a few milliseconds; a write in the
// same step as the one before it cannot be told apart by time, so a test that means "later"
// waits for the clock to pass the file's last write.
void WaitForClockToPass(const std::string& windowsPath) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesEx(windowsPath, GetFileExInfoStandard, &data));
  const timespec written = TimespecFromFileTime(data.ftLastWriteTime);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    timespec now{};
    // The coarse clock moves in ticks and can trail the fine one, so once it has passed the file's
    // time, a new write gets a later stamp.
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (now.tv_sec > written.tv_sec || (now.tv_sec == written.tv_sec && now.tv_nsec > written.tv_nsec)) return;
    // An ASSERT macro returns from the function it stands in, which is why this helper and
    // Overwrite return void.
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the clock did not advance";
    std::this_thread::yield();
  }
}

// Rewrites the file in place through a handle, as an application saving it would.
void Overwrite(const std::string& windowsPath, const std::string& bytes) {
  WaitForClockToPass(windowsPath);
  // TRUNCATE_EXISTING needs the file to be there and keeps it the same file, unlike the rename in
  // ReplacingTheFileSetsIt.
  const FileHandle file = CreateFile(windowsPath, GENERIC_WRITE, 0, TRUNCATE_EXISTING, 0);
  ASSERT_NE(file, INVALID_FILE_HANDLE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done));
  CloseHandle(file);
}

bool ArchiveSet(const std::string& windowsPath) { return GetFileAttributes(windowsPath) & FILE_ATTRIBUTE_ARCHIVE; }

TEST(FileAttributes, FollowTheOwnerWriteBitTheNameAndTheKind) {
  const std::string dir = WindowsTempDir("attrs");
  Put(dir + "\\plain.txt", "p");
  Put(dir + "\\.hidden", "h");
  Put(dir + "\\sub\\x", "x");
  // A new file carries the archive bit; setting NORMAL clears it, so the next line can expect
  // NORMAL alone.
  ASSERT_TRUE(SetFileAttributes(dir + "\\plain.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes(dir + "\\plain.txt"), FILE_ATTRIBUTE_NORMAL);
  // The leading dot makes the name hidden, and ARCHIVE is still there because nothing has cleared
  // it on this file.
  EXPECT_EQ(GetFileAttributes(dir + "\\.hidden"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributes(dir + "\\sub"), FILE_ATTRIBUTE_DIRECTORY);

  ASSERT_TRUE(SetFileAttributes(dir + "\\plain.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributes(dir + "\\plain.txt"), FILE_ATTRIBUTE_READONLY);
  struct stat info{};
  // Looks at the real mode, past the attribute functions, to show that READONLY took the owner's
  // write bit away.
  ASSERT_EQ(stat(ToPosixPath(dir + "\\plain.txt").c_str(), &info), 0);
  EXPECT_FALSE(info.st_mode & S_IWUSR);
  ASSERT_TRUE(SetFileAttributes(dir + "\\plain.txt", FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributes(dir + "\\plain.txt"), FILE_ATTRIBUTE_ARCHIVE);

  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesEx(dir + "\\sub", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(data.nFileSizeLow, 0u);
  EXPECT_FALSE(SetFileAttributes(dir + "\\none", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// The archive bit as a backup sees it: set by writes, cleared after a backup, set again by the
// next write, even one that keeps the size. Runs once on each way of keeping the record.
class ArchiveBit : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    dir_ = WindowsTempDir(GetParam() ? "store" : "xattr");
    if (!GetParam()) {
      const std::string probe = ToPosixPath(dir_) + "/probe";
      hgtest::WriteFile(probe, "p");
      // Some file systems refuse user attributes, and the attribute mode can't be tested there;
      // the store mode needs no such probe.
      if (setxattr(probe.c_str(), "user.hgprobe", "1", 1, 0) != 0)
        GTEST_SKIP() << "the test folder's file system takes no user extended attributes";
    }
    ForceArchiveBitStore(GetParam());
  }
  // The forced mode outlives the fixture object, so it is put back for whatever test runs next in
  // the process.
  void TearDown() override { ForceArchiveBitStore(false); }

  std::string dir_;
};

TEST_P(ArchiveBit, IsSetByWritesAndClearedOnRequest) {
  const std::string path = dir_ + "\\doc.txt";
  Put(path, "first");
  EXPECT_TRUE(ArchiveSet(path)) << "a new file";
  ASSERT_TRUE(SetFileAttributes(path, FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes(path), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributes(path), FILE_ATTRIBUTE_NORMAL) << "reading does not set it";

  // "first" and "again" are both five bytes long, so the size can't betray this write and the
  // later write time has to.
  Overwrite(path, "again");
  EXPECT_TRUE(ArchiveSet(path)) << "a write of the same size";
  ASSERT_TRUE(SetFileAttributes(path, FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(ArchiveSet(path));
  Overwrite(path, "a longer text");
  EXPECT_TRUE(ArchiveSet(path)) << "a write that changes the size";

  ASSERT_TRUE(SetFileAttributes(path, FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributes(path), FILE_ATTRIBUTE_READONLY) << "cleared on a read-only file too";
  // Both attributes in one call: the archive bit must be recorded even though the same call leaves
  // the file read-only.
  ASSERT_TRUE(SetFileAttributes(path, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributes(path), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  ASSERT_TRUE(SetFileAttributes(path, FILE_ATTRIBUTE_NORMAL));

  const std::string posixPath = ToPosixPath(path);
  char record[96];
  // getxattr returns -1 when the attribute is missing, so a positive length means that a record is
  // really stored on the file.
  const bool inAttribute = getxattr(posixPath.c_str(), kArchiveAttributeName, record, sizeof record) > 0;
  EXPECT_EQ(inAttribute, !GetParam()) << "the record is kept where the mode says";
}

TEST_P(ArchiveBit, ReplacingTheFileSetsIt) {
  const std::string path = dir_ + "\\swap.txt";
  Put(path, "one");
  ASSERT_TRUE(SetFileAttributes(path, FILE_ATTRIBUTE_NORMAL));
  Put(dir_ + "\\new.txt", "two");
  // The rename puts another file of the same size, three bytes, under the old name; the cleared
  // state of the replaced file must not pass to it.
  ASSERT_EQ(std::rename(ToPosixPath(dir_ + "\\new.txt").c_str(), ToPosixPath(path).c_str()), 0);
  EXPECT_TRUE(ArchiveSet(path));
}

// The parameter is the value given to ForceArchiveBitStore: false keeps the record in the extended
// attribute, true in the store.
INSTANTIATE_TEST_SUITE_P(Records, ArchiveBit, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "InUserStore" : "InExtendedAttribute";
                         });

}  // namespace
}  // namespace platform
