// A backup moved and its catalog updated, or moved by Move Backup, is restored from its new place.
#include <filesystem>

#include "harrowg9/backupsets/transfer_backup_set.h"
#include "harrowg9/backupsets/update_catalog.h"
#include "harrowg9/engine/tests/restore_run_fixture.h"

namespace harrowg9::test {
namespace {

// Follows a backup from its run through a change of place to a restore, taking the archive path
// from the reloaded catalog and not from the test's own knowledge. In the first test the archive
// is moved by hand and UpdateCatalog records the new path; in the second TransferBackupSet moves
// it and records the path itself. Either way the old file is gone, so the restore can succeed only
// from the new place.
TEST_F(RestoreRunTest, ARestoreReadsTheArchiveAtThePlaceUpdateCatalogRecorded) {
  WriteTask("Docs");
  Run("Docs");
  std::filesystem::create_directories(Posix("Moved"));
  std::filesystem::rename(Posix("MyBackup/Docs.zip"), Posix("Moved/Docs.zip"));
  prompter_->AnswerMessageBox(platform::IDOK, "Docs.zif");
  const HTREEITEM task = tree_.FindTaskItem("Docs");
  UpdateCatalog(tree_, 0, tree_.FindCatalogItemByPath(task, "Docs.zif"), task, Windows("Moved\\Docs.zip"));

  const std::shared_ptr<ArchiveListing> catalog = Catalog("Docs");
  // Fatal, because the catalog is dereferenced below.
  ASSERT_NE(catalog, nullptr);
  ExtractWizardData data;
  ToFolder(data, Windows("restored"), 0);
  // This is the link under test: a catalog still naming MyBackup would send the restore to a file
  // that no longer exists.
  data.sourceArchive = catalog->archivePath;
  Restore(data, "Docs", "Docs");
  EXPECT_TRUE(Restored("Docs"));
  EXPECT_EQ(hgtest::ReadFile(Posix("restored/a.txt")), "hello\n");
  EXPECT_EQ(hgtest::ReadFile(Posix("restored/b.bin")), std::string(70000, 'b'));
}

TEST_F(RestoreRunTest, ARestoreReadsTheArchiveThatMoveBackupMoved) {
  WriteTask("Docs");
  Run("Docs");
  std::filesystem::create_directories(Posix("Moved"));
  // Supplies the destination that Move asks for, so the folder has to exist before the call.
  prompter_->AnswerFolder(Windows("Moved"));
  prompter_->AnswerMessageBox(platform::IDOK, "Docs.zif");
  const HTREEITEM task = tree_.FindTaskItem("Docs");
  TransferBackupSet(tree_, 0, tree_.FindCatalogItemByPath(task, "Docs.zif"), task, TransferMode::kMove);
  // Shows a move and not a copy, and rules out a restore from the old place.
  EXPECT_FALSE(std::filesystem::exists(Posix("MyBackup/Docs.zip")));

  const std::shared_ptr<ArchiveListing> catalog = Catalog("Docs");
  ASSERT_NE(catalog, nullptr);
  EXPECT_EQ(catalog->archivePath, Windows("Moved\\Docs.zip"));
  ExtractWizardData data;
  ToFolder(data, Windows("restored"), 0);
  data.sourceArchive = catalog->archivePath;
  Restore(data, "Docs", "Docs");
  EXPECT_TRUE(Restored("Docs"));
  EXPECT_EQ(hgtest::ReadFile(Posix("restored/a.txt")), hgtest::ReadFile(Posix("src/a.txt")));
  EXPECT_EQ(hgtest::ReadFile(Posix("restored/b.bin")), hgtest::ReadFile(Posix("src/sub/b.bin")));
}

}  // namespace
}  // namespace harrowg9::test
