// Update Catalog on backups that real runs made and the user then moved.
#include <filesystem>
#include <future>
#include <thread>

#include "harrowg9/backupsets/archive_list_items.h"
#include "harrowg9/backupsets/catalog_dialogs.h"
#include "harrowg9/backupsets/tests/catalog_command_fixture.h"
#include "harrowg9/backupsets/update_catalog.h"
#include "harrowg9/tasks/run_lock.h"

namespace harrowg9::test {
namespace {

// Checks how a moved archive's new path gets into the catalog and into the job file, whose texts
// are lists of items each ended by a bar. The first two tests take the list and path helpers
// alone. The others run a real backup, move its archive on disk and call UpdateCatalog, with the
// new path either passed in or supplied by a replaced window. Both files must change together or
// not at all: the failure cases compare their bytes, or the recorded path, with what was there
// before.
TEST(ArchiveListItems, OnlyWholeItemsEqualToTheOldPathChangeInAnyCase) {
  struct Case {
    const char* list;
    const char* expected;
  };
  const Case cases[] = {
      {"D:\\B|D:\\B2\\x.zip|", "E:\\New|D:\\B2\\x.zip|"},
      {"d:\\b|C:\\a.zip|D:\\B|", "E:\\New|C:\\a.zip|E:\\New|"},
      {"D:\\B2|D:\\B\\x|", "D:\\B2|D:\\B\\x|"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceListItems(c.list, "D:\\B", "E:\\New"), c.expected) << c.list;
  // Names and paths are paired by position, and the name is compared without regard to case: b.zif
  // matches the second name, B.ZIF, so the second path, B, is returned.
  EXPECT_EQ(FindBackupPathOfCatalog("a.zif|B.ZIF|c.zif|", "A|B|", "b.zif"), "B");
  // c.zif is the third name, but the path list has just two items, so there is no path to return.
  EXPECT_EQ(FindBackupPathOfCatalog("a.zif|B.ZIF|c.zif|", "A|B|", "c.zif"), std::nullopt);
}

TEST(UpdateCatalogPath, RefusesAnEmptyBoxAndAMissingDrivePathOnly) {
  EXPECT_EQ(CheckUpdateCatalogPath(""), 44108u);
  // A path on a drive letter must exist, while the share path below passes with 0 although nothing
  // is there.
  EXPECT_EQ(CheckUpdateCatalogPath("Q:\\none"), 44109u);
  EXPECT_EQ(CheckUpdateCatalogPath("\\\\server\\share\\none"), 0u);
}

// Adds the step of moving the archive by hand, and undoes the two process-wide hooks that its
// tests set.
class UpdateCatalogTest : public CatalogCommandTest {
 protected:
  void TearDown() override {
    SetRunLockWaitForTests(0);
    // The replaced window may hold references to a test's local variables, so it must not outlive
    // that test.
    SetUpdateCatalogWindow({});
    CatalogCommandTest::TearDown();
  }
  // Leaves the archive in Moved while the catalog and the job file still name it in MyBackup,
  // which is the state the command is meant to repair.
  void RunAndMove(const std::string& task) {
    WriteTask(task);
    Run(task);
    std::filesystem::create_directories(Posix("Moved"));
    std::filesystem::rename(Posix("MyBackup/" + task + ".zip"), Posix("Moved/" + task + ".zip"));
  }
};

TEST_F(UpdateCatalogTest, AMovedArchiveIsNamedInTheCatalogAndInItsJobFileItemOnly) {
  RunAndMove("Docs");
  const std::string oldPath = Windows("MyBackup\\Docs.zip");
  const std::string newPath = Windows("Moved\\Docs.zip");
  // Another run's archive whose path merely begins with the old one stays.
  const std::string other = oldPath + "2\\x.zip";
  ASSERT_EQ(Text3("Docs"), oldPath + "|");
  // Puts a second item in the list, so that the test shows a replacement by whole item: a
  // replacement by prefix would alter this one too.
  ASSERT_EQ(SetJobFileText3(MakeJobFilePath("Docs"), oldPath + "|" + other + "|"), 1);

  std::string asked;
  // The window is reached because UpdateCatalog gets an empty path below. It notes the path it was
  // offered and answers with the new one.
  SetUpdateCatalogWindow([&](platform::HWND, const std::string& initial, int kind, const std::string&) {
    asked = initial;
    EXPECT_EQ(kind, kUpdateBrowseFile);
    return std::optional<std::string>(newPath);
  });
  prompter_->AnswerMessageBox(platform::IDOK, "Docs.zif");
  UpdateCatalog(tree_, 0, CatalogItem("Docs", "Docs.zif"), TaskItem("Docs"), "");

  EXPECT_EQ(asked, oldPath);
  const std::string catalog = MakeBackupSetFilePath("Docs", "Docs.zif");
  EXPECT_EQ(CatalogArchivePath(catalog), newPath);
  EXPECT_EQ(Text3("Docs"), newPath + "|" + other + "|");
  // The record held by the tree must follow as well, not just the file on disk.
  EXPECT_EQ(tree_.GetRecord(CatalogItem("Docs", "Docs.zif"))->m_pArchiveListing->archivePath, newPath);
  EXPECT_NE(LastTaskLogLine("Docs").find("--- Harrowgleam Update Catalog Completed - Docs.zif --- "), std::string::npos);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
}

TEST_F(UpdateCatalogTest, ACatalogTheJobFileDoesNotNameLeavesBothFilesByteForByte) {
  RunAndMove("Docs");
  // A job file whose text 1 names another catalog only.
  WriteJobFile("Docs", "Other.zif|");
  // Taken after the job file was rewritten, so the comparison covers what the command does and
  // nothing earlier.
  const std::string catalogBytes = hgtest::ReadFile(Posix("Sets/Docs/Docs.zif"));
  const std::string jobBytes = hgtest::ReadFile(Posix("Scripts/Docs.hgj"));

  prompter_->AnswerMessageBox(platform::IDOK, "could not be updated");
  // With the new path passed in, no window is needed to ask for it.
  UpdateCatalog(tree_, 0, CatalogItem("Docs", "Docs.zif"), TaskItem("Docs"), Windows("Moved\\Docs.zip"));

  EXPECT_EQ(hgtest::ReadFile(Posix("Sets/Docs/Docs.zif")), catalogBytes);
  EXPECT_EQ(hgtest::ReadFile(Posix("Scripts/Docs.hgj")), jobBytes);
  EXPECT_NE(LastTaskLogLine("Docs").find("could not be updated"), std::string::npos);
}

TEST_F(UpdateCatalogTest, AJobFileThatCannotBeWrittenPutsTheCatalogBack) {
  RunAndMove("Docs");
  const std::string catalogBytes = hgtest::ReadFile(Posix("Sets/Docs/Docs.zif"));
  const std::string jobBytes = hgtest::ReadFile(Posix("Scripts/Docs.hgj"));
  // Nothing new can be made in the script folder: the job file cannot be replaced, the catalog can.
  const std::string scripts = hgtest::ShellQuote(Posix("Scripts"));
  // Setting the immutable flag needs a privilege and a file system that supports it, so the test
  // is skipped where chattr fails.
  if (hgtest::RunShell("chattr +i " + scripts + " 2>/dev/null") != 0) GTEST_SKIP() << "chattr +i is refused here";
  prompter_->AnswerMessageBox(platform::IDOK, "could not be updated");
  UpdateCatalog(tree_, 0, CatalogItem("Docs", "Docs.zif"), TaskItem("Docs"), Windows("Moved\\Docs.zip"));
  // Cleared before the checks, because while the flag is set nothing in the folder can be created
  // or deleted, including by the fixture's cleanup.
  hgtest::RunShell("chattr -i " + scripts);

  EXPECT_EQ(hgtest::ReadFile(Posix("Sets/Docs/Docs.zif")), catalogBytes);
  EXPECT_EQ(hgtest::ReadFile(Posix("Scripts/Docs.hgj")), jobBytes);
}

TEST_F(UpdateCatalogTest, AHeldRunMakesTheCommandSayTheTaskIsBusy) {
  RunAndMove("Docs");
  std::thread holder;
  std::promise<void> taken;
  std::promise<void> release;
  // The lock is taken on a second thread, so the command on the test's thread meets a run that it
  // does not own itself.
  holder = std::thread([&] {
    LockTask("Docs", 1, 0);
    taken.set_value();
    release.get_future().wait();
    UnlockTask("Docs", 1);
  });
  // Without this wait the command could get to the lock before the holder does.
  taken.get_future().wait();
  // The command still waits for the lock before it gives up, only not the whole five seconds.
  SetRunLockWaitForTests(200);
  prompter_->AnswerMessageBox(platform::IDOK, "Task 'Docs' is busy.  Please try later.");
  UpdateCatalog(tree_, 0, CatalogItem("Docs", "Docs.zif"), TaskItem("Docs"), Windows("Moved\\Docs.zip"));
  // Must come before the join: the holder waits for this signal before it unlocks and ends.
  release.set_value();
  holder.join();
  // The archive has really moved, yet the catalog keeps the old path, since a command refused as
  // busy writes nothing to it.
  EXPECT_EQ(CatalogArchivePath(MakeBackupSetFilePath("Docs", "Docs.zif")), Windows("MyBackup\\Docs.zip"));
}

}  // namespace
}  // namespace harrowg9::test
