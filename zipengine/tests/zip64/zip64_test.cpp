// ZIP64 members: Info-ZIP zip archives a sparse file over 4 GiB (made here, in the test root);
// the engine lists it with its 64-bit sizes and checks every byte (CRC and size) without
// writing the 4 GiB out. Slow (Info-ZIP reads the whole file), so a test program of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "records/archive_entry.h"
#include "zipengine/result_codes.h"
#include "zipengine/tests/zip_test_support.h"

namespace zipengine::test {
namespace {

constexpr off_t kSparseSize = 4LL * 1024 * 1024 * 1024 + 64 * 1024 * 1024;

TEST(Zip64, InfoZipArchiveOfASparseFileOver4GiB) {
  if (!hgtest::HaveProgram("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
  const std::string root = hgtest::MakeTempDir("zip64");
  const std::string big = root + "/big.bin";
  const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  const char tail[] = "end of the sparse file";
  const bool written = ::pwrite(fd, tail, sizeof tail, kSparseSize - static_cast<off_t>(sizeof tail)) ==
                       static_cast<ssize_t>(sizeof tail);
  struct stat info {};
  ::fstat(fd, &info);
  ::close(fd);
  ASSERT_TRUE(written);
  if (static_cast<off_t>(info.st_blocks) * 512 > kSparseSize / 2) {
    GTEST_SKIP() << "the file system of the test root does not keep sparse files sparse";
  }
  const std::string archive = root + "/big.zip";
  ASSERT_EQ(Shell("cd " + Quote(root) + " && zip -q -1 big.zip big.bin"), 0);
  ::unlink(big.c_str());

  const std::string a = Win(archive);
  ArchiveEntry entry;
  UnzipCommand c;
  InitUnzipCommand(c);
  c.action = kUnzipEntryInfo;
  c.archivePath = a.c_str();
  c.entry = &entry;
  ASSERT_EQ(dunzip(&c), kUnzipOk);
  EXPECT_EQ(entry.uncompressedSize, static_cast<std::uint64_t>(kSparseSize));
  EXPECT_STREQ(entry.name.data(), "big.bin");

  c.action = kUnzipExtract;
  c.items = "*.*";
  c.testOnly = 1;
  EXPECT_EQ(dunzip(&c), kUnzipOk);
}

TEST(Zip64, MoreThan65535MembersAreWrittenAndCounted) {
  const std::string root = hgtest::MakeTempDir("many");
  const std::string archive = root + "/many.zip";
  const std::string a = Win(archive);
  // One replace call with every file, so the archive is written once.
  std::string items;
  const std::string folder = root + "/files";
  ASSERT_EQ(Shell("mkdir -p " + Quote(folder) + " && cd " + Quote(folder) +
                  " && seq 1 70000 | xargs touch"),
            0);
  for (int i = 1; i <= 70000; ++i) items += "\"" + Win(folder + "/" + std::to_string(i)) + "\" ";
  ZipCommand z;
  InitZipCommand(z);
  z.action = kZipUpdate;
  z.noFolderNames = 1;
  z.archivePath = a.c_str();
  z.items = items.c_str();
  ASSERT_EQ(dzip(&z), kZipOk);

  UnzipCommand c;
  InitUnzipCommand(c);
  c.action = kUnzipTest;
  c.archivePath = a.c_str();
  ASSERT_EQ(dunzip(&c), kUnzipOk);
  EXPECT_EQ(c.memberCount, 70000u);
  if (hgtest::HaveProgram("bsdtar")) {
    EXPECT_EQ(Shell("test \"$(bsdtar -tf " + Quote(archive) + " | wc -l)\" = 70000"), 0);
  }
  if (hgtest::HaveProgram("unzip")) {
    EXPECT_EQ(Shell("unzip -tqq " + Quote(archive) + " >/dev/null"), 0);
  }
}

}  // namespace
}  // namespace zipengine::test
