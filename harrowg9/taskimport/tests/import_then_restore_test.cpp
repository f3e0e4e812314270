// A task imported on a machine that did not have it restores what the exported archive holds.
#include <filesystem>

#include "harrowg9/backupsets/export_task.h"
#include "harrowg9/engine/tests/restore_run_fixture.h"
#include "harrowg9/taskimport/import_task_file.h"
#include "harrowg9/tasks/task_container.h"

namespace harrowg9::test {
namespace {

// The restore can only draw on the exported container, because the script, the job file, the set
// folder and the archive are deleted before the import.
TEST_F(RestoreRunTest, AnImportedBackupRestoresWhatTheExportedArchiveHolds) {
  if (!hgtest::HaveProgram("7z")) GTEST_SKIP() << "7z is not installed";
  WriteTask("Docs");
  Run("Docs");
  std::filesystem::create_directories(Posix("Exports"));
  ExportTask(0, "Docs", Windows("Exports\\Docs.hgx"));
  for (const char* gone : {"Scripts/Docs.hgs", "Scripts/Docs.hgj", "MyBackup/Docs.zip"}) std::filesystem::remove(Posix(gone));
  std::filesystem::remove_all(Posix("Sets/Docs"));
  tree_.LoadAllTasks();
  ASSERT_EQ(ImportTaskFile(tree_, 0, Windows("Exports\\Docs.hgx")), 1);

  // The archive as the export holds it, unpacked by another tool.
  const std::string password = kTaskContainerPassword;
  // The first 7z call needs the container password to take Docs.zip out of Docs.hgx; the second
  // opens Docs.zip without one.
  hgtest::ShellOutput("cd " + hgtest::ShellQuote(Posix("Exports")) + " && 7z x -y -p" + password +
                      " Docs.hgx Docs.zip >/dev/null && mkdir -p peer && cd peer && 7z x -y ../Docs.zip >/dev/null");
  const std::shared_ptr<ArchiveListing> catalog = Catalog("Docs");
  ASSERT_NE(catalog, nullptr);
  ExtractWizardData data;
  ToFolder(data, Windows("restored"), 0);
  data.sourceArchive = catalog->archivePath;
  Restore(data, "Docs", "Docs");
  EXPECT_TRUE(Restored("Docs"));
  std::size_t compared = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Posix("Exports/peer"))) {
    if (!entry.is_regular_file()) continue;
    // Only the file name is kept, so a file at whatever depth below peer is looked for directly in
    // the restored folder.
    const std::string name = entry.path().filename();
    EXPECT_EQ(hgtest::ReadFile(Posix("restored/" + name)), hgtest::ReadFile(entry.path())) << name;
    ++compared;
  }
  // A loop over an empty peer folder would compare nothing and pass, so the count demands that
  // both files were seen.
  EXPECT_EQ(compared, 2u);
}

}  // namespace
}  // namespace harrowg9::test
