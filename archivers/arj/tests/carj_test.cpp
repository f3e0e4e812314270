// ARJ archives are made at test time with `arj a -m<method>` (methods 0 to 4 over a text and an
// incompressible file, stored under their folder) and compared with what `arj x` extracts;
// damaged and hostile archives are derived from them here.
#include "archivers/arj/carj.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <vector>

#include "archivers/shared/foreign_entry.h"
#include "archivers/testing/archiver_test_support.h"
#include "platform/base/file_attributes.h"
#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using test::FilesBelow;
using test::RunShell;

class CarjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hgtest::HaveProgram("arj")) GTEST_SKIP() << "arj is not installed";
    setenv("TZ", "UTC", 1);
    tzset();
    dir_ = hgtest::MakeTempDir("arj");
    fs::create_directories(dir_ + "/src/docs");
    std::mt19937 random(7);
    const char* words[] = {"alpha ", "beta ", "gamma\n", "delta "};
    std::string text, binary;
    for (int i = 0; i < 20000; ++i) text += words[random() % 4];
    for (int i = 0; i < 5000; ++i) binary += static_cast<char>(random());
    hgtest::WriteFile(dir_ + "/src/docs/text.txt", text);
    hgtest::WriteFile(dir_ + "/src/bin.dat", binary);
    RunShell("touch -d '2021-03-04 05:06:08' '" + dir_ + "/src/docs/text.txt' '" + dir_ + "/src/bin.dat'");
  }

  std::string MakeArchive(int method) {
    const std::string archive = dir_ + "/m" + std::to_string(method) + ".arj";
    RunShell("cd '" + dir_ + "/src' && arj a -m" + std::to_string(method) + " '" + archive +
             "' docs/text.txt bin.dat > /dev/null");
    return archive;
  }

  std::vector<ArchiveEntry> ListAll(const std::string& archive) {
    std::vector<ArchiveEntry> entries(static_cast<std::size_t>(CARJ().CountEntries(archive)));
    platform::FILETIME time{};
    entries.resize(static_cast<std::size_t>(CARJ().ListEntries(archive, entries, time)));
    return entries;
  }

  std::string dir_;
};

TEST_F(CarjTest, EveryMethodExtractsAsArjDoes) {
  for (int method = 0; method <= 4; ++method) {
    SCOPED_TRACE(method);
    const std::string archive = MakeArchive(method);
    const std::vector<ArchiveEntry> entries = ListAll(archive);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_STREQ(entries[0].name.data(), "docs\\text.txt");
    EXPECT_STREQ(entries[0].timeText.data(), "03/04/2021 05:06");
    EXPECT_EQ(entries[0].uncompressedSize, fs::file_size(dir_ + "/src/docs/text.txt"));
    EXPECT_EQ(entries[0].method, kEntryMethodForeign);
    const std::string oracle = dir_ + "/oracle" + std::to_string(method);
    RunShell("mkdir -p '" + oracle + "' && cd '" + oracle + "' && arj x -y '" + archive + "' > /dev/null");
    const std::string target = dir_ + "/out" + std::to_string(method);
    for (int position = 0; position < 2; ++position) {
      std::string written;
      ASSERT_EQ(CARJ().ExtractEntry(archive, entries[static_cast<std::size_t>(position)].name.data(),
                                    position, true, target, written), 1);
    }
    EXPECT_EQ(FilesBelow(target), FilesBelow(oracle));
    for (const std::string& file : FilesBelow(oracle))
      EXPECT_EQ(hgtest::ReadFile(target + "/" + file), hgtest::ReadFile(oracle + "/" + file)) << file;
    struct stat status {};
    ASSERT_EQ(stat((target + "/docs/text.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mtime, 1614834368);
  }
}

TEST_F(CarjTest, UnixModesGiveTheReadOnlyAttribute) {
  // Archives made on Unix hold the file mode where DOS attributes would be.
  fs::permissions(dir_ + "/src/docs/text.txt", fs::perms(0444));
  fs::permissions(dir_ + "/src/bin.dat", fs::perms(0755));
  const std::string archive = MakeArchive(1);
  const std::string target = dir_ + "/out";
  std::string written;
  ASSERT_EQ(CARJ().ExtractEntry(archive, "", 0, true, target, written), 1);
  EXPECT_EQ(platform::GetFileAttributes(written) & platform::FILE_ATTRIBUTE_READONLY,
            platform::FILE_ATTRIBUTE_READONLY);
  ASSERT_EQ(CARJ().ExtractEntry(archive, "", 1, true, target, written), 1);
  EXPECT_EQ(platform::GetFileAttributes(written) & platform::FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(CarjTest, FolderEntriesListAsFoldersAndExtractAsFolders) {
  fs::create_directories(dir_ + "/src/docs/inner");
  hgtest::WriteFile(dir_ + "/src/docs/inner/note.txt", "note");
  const std::string archive = dir_ + "/folders.arj";
  RunShell("cd '" + dir_ + "/src' && arj a -r -a1 '" + archive + "' docs > /dev/null");
  const std::vector<ArchiveEntry> entries = ListAll(archive);
  std::size_t folders = 0;
  for (std::size_t position = 0; position < entries.size(); ++position) {
    const ArchiveEntry& entry = entries[position];
    const bool isFolder = std::string(entry.name.data()) == "docs\\inner";
    SCOPED_TRACE(entry.name.data());
    EXPECT_EQ(entry.folderPartLength == kEntryFolderPartIsFolder, isFolder);
    EXPECT_EQ((entry.attributes & kEntryFolderAttribute) != 0, isFolder);
    folders += isFolder ? 1 : 0;
    std::string written;
    ASSERT_EQ(CARJ().ExtractEntry(archive, entry.name.data(), static_cast<int>(position), true,
                                  dir_ + "/out", written), 1);
  }
  EXPECT_EQ(folders, 1u);
  EXPECT_TRUE(fs::is_directory(dir_ + "/out/docs/inner"));
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/docs/inner/note.txt"), "note");
}

TEST_F(CarjTest, DamagedMemberFailsAndLeavesNothing) {
  const std::string archive = MakeArchive(1);
  std::string bytes = hgtest::ReadFile(archive);
  const std::size_t middle = bytes.find("text.txt") + 4000;  // inside the packed text
  bytes[middle] = static_cast<char>(bytes[middle] ^ 0x55);
  const std::string damaged = dir_ + "/damaged.arj";
  hgtest::WriteFile(damaged, bytes);
  std::string written;
  EXPECT_EQ(CARJ().ExtractEntry(damaged, "", 0, true, dir_ + "/out", written), 0);
  EXPECT_TRUE(written.empty());
  EXPECT_TRUE(!fs::exists(dir_ + "/out") || FilesBelow(dir_ + "/out").empty());
  // The other member still extracts.
  EXPECT_EQ(CARJ().ExtractEntry(damaged, "", 1, true, dir_ + "/out", written), 1);
}

TEST_F(CarjTest, TruncatedStoredMemberReportsTheEndOfTheArchive) {
  std::string bytes = hgtest::ReadFile(MakeArchive(0));
  bytes.resize(bytes.find("text.txt") + 2000);  // inside the stored text
  const std::string truncated = dir_ + "/truncated.arj";
  hgtest::WriteFile(truncated, bytes);
  platform::SetLastError(platform::ERROR_FILE_NOT_FOUND);  // left over from anything before
  std::string written;
  EXPECT_EQ(CARJ().ExtractEntry(truncated, "", 0, true, dir_ + "/out", written), 0);
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_HANDLE_EOF);
}

TEST_F(CarjTest, ArchiveBehindAStubIsFoundOnlyWithinTheSearchLimit) {
  const std::string archive = hgtest::ReadFile(MakeArchive(0));
  const std::string nearStub = dir_ + "/near.arj", farStub = dir_ + "/far.arj";
  hgtest::WriteFile(nearStub, std::string(20000, 'M') + archive);
  hgtest::WriteFile(farStub, std::string(30000, 'M') + archive);
  EXPECT_EQ(ListAll(nearStub).size(), 2u);
  EXPECT_EQ(CARJ().CountEntries(farStub), 0);
  std::string written;
  EXPECT_EQ(CARJ().ExtractEntry(nearStub, "", 1, true, dir_ + "/near", written), 1);
}

}  // namespace
}  // namespace harrowg9
