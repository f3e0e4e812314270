// Repair on archives that real runs wrote and that were then damaged.
#include <filesystem>

#include "harrowg9/backupsets/repair_backup_set.h"
#include "harrowg9/backupsets/tests/catalog_command_fixture.h"

namespace harrowg9::test {
namespace {

// Runs a backup, spoils the archive, its catalog or the task, and calls RepairBackupSet on the
// catalog's tree item. A rebuilt archive is judged by unzip and by its members' contents; a
// refused one must keep its bytes. Repair looks the items up by task name, so the run has to come
// first.
class RepairBackupSetTest : public CatalogCommandTest {
 protected:
  void Repair(const std::string& task) { RepairBackupSet(tree_, 0, CatalogItem(task, task + ".zif"), TaskItem(task)); }
  // The archive cut a few bytes into its central directory.
  void CutInsideCentralDirectory(const std::string& path) {
    std::string bytes = hgtest::ReadFile(path);
    ASSERT_GT(bytes.size(), 22u);
    // The end record of a ZIP file without a comment is its last 22 bytes. The size check above
    // keeps this from wrapping below zero, and the signature check below fails if a comment
    // follows the record.
    const std::size_t end = bytes.size() - 22;
    ASSERT_EQ(bytes.substr(end, 4), std::string("PK\x05\x06", 4));
    std::uint32_t directory = 0;
    // The directory's offset is stored low byte first at byte 16 of the record, so the loop starts
    // at the high byte: 10 27 00 00 gives 0x2710, or 10000, and the file is cut to 10010 bytes.
    // Without the cast a byte above 0x7F could turn negative and spoil the higher bits.
    for (int i = 3; i >= 0; --i) directory = directory << 8 | static_cast<unsigned char>(bytes[end + 16 + i]);
    hgtest::WriteFile(path, bytes.substr(0, directory + 10));
  }
};

TEST_F(RepairBackupSetTest, AnArchiveCutInsideItsDirectoryIsRebuiltWithEveryMember) {
  if (!hgtest::HaveProgram("unzip")) GTEST_SKIP() << "unzip is not installed";
  WriteTask("Docs");
  Run("Docs");
  const std::string archive = Posix("MyBackup/Docs.zip");
  CutInsideCentralDirectory(archive);
  // A failed ASSERT in the helper leaves only the helper, so this also proves that the cut took
  // place.
  ASSERT_NE(hgtest::RunShell("unzip -tq " + hgtest::ShellQuote(archive) + " >/dev/null 2>&1"), 0);

  prompter_->AnswerMessageBox(platform::IDOK, "Successfully repair the compressed backup");
  Repair("Docs");

  EXPECT_EQ(hgtest::RunShell("unzip -tq " + hgtest::ShellQuote(archive) + " >/dev/null"), 0);
  const std::string stored = posixFolder_.substr(1) + "/src/";
  EXPECT_EQ(hgtest::ShellOutput("unzip -p " + hgtest::ShellQuote(archive) + " " + hgtest::ShellQuote(stored + "a.txt")),
            "hello\n");
  // Contents are compared as well, since a rebuilt checksum could match wrong data.
  EXPECT_EQ(hgtest::ShellOutput("unzip -p " + hgtest::ShellQuote(archive) + " " + hgtest::ShellQuote(stored + "sub/b.bin")),
            std::string(70000, 'b'));
  EXPECT_NE(LastTaskLogLine("Docs").find("--- Harrowgleam Repair Compressed Backup Completed - Docs --- "),
            std::string::npos);
}

TEST_F(RepairBackupSetTest, ABackupOverTwoVolumesIsLeftAsItIs) {
  WriteTask("Docs");
  Run("Docs");
  const std::string catalog = MakeBackupSetFilePath("Docs", "Docs.zif");
  // Its catalog says the run spans discs 1 and 2.
  ArchiveListing* listing = LoadZifListing(catalog, false, true);
  ASSERT_NE(listing, nullptr);
  // The run itself filled one archive; only these two counters make it look like a set over two
  // discs.
  listing->runCounter1 = 1;
  listing->runCounter2 = 2;
  ASSERT_EQ(WriteZif(catalog, *listing, listing->addOn, false, nullptr), 1);
  DeleteArchiveListing(listing);
  // The task now writes to a removable medium.
  WriteTask("Docs", Changed([](CTaskJob& job) { job.m_bRemovableTarget = 1; }));
  const std::string before = hgtest::ReadFile(Posix("MyBackup/Docs.zip"));

  prompter_->AnswerMessageBox(platform::IDOK, "Cannot repair multiple-volume compressed backup");
  Repair("Docs");
  EXPECT_EQ(hgtest::ReadFile(Posix("MyBackup/Docs.zip")), before);
}

TEST_F(RepairBackupSetTest, AMissingArchiveOnAFixedDiskIsNamed) {
  WriteTask("Docs");
  Run("Docs");
  std::filesystem::remove(Posix("MyBackup/Docs.zip"));
  prompter_->AnswerMessageBox(platform::IDOK, "'" + Posix("MyBackup/Docs.zip") + "' is missing");
  Repair("Docs");
}

}  // namespace
}  // namespace harrowg9::test
