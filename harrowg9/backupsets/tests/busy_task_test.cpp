// Every catalog command on a task whose run lock another holder keeps: the command says the
// task is busy, gives up, and changes nothing.
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "harrowg9/backupsets/catalog_dialogs.h"
#include "harrowg9/backupsets/export_task.h"
#include "harrowg9/backupsets/recreate_backup_volume.h"
#include "harrowg9/backupsets/recreate_catalog.h"
#include "harrowg9/backupsets/repair_backup_set.h"
#include "harrowg9/backupsets/repair_incomplete_catalog.h"
#include "harrowg9/backupsets/tests/catalog_command_fixture.h"
#include "harrowg9/backupsets/transfer_backup_set.h"
#include "harrowg9/backupsets/update_catalog.h"
#include "harrowg9/backupsets/verify_disc_backup.h"
#include "harrowg9/tasks/run_lock.h"

namespace harrowg9::test {
namespace {

// Keeps the lock in a second thread while the test thread runs the commands one after another.
class BusyTaskTest : public CatalogCommandTest {
 protected:
  // Each command still waits for the lock before it gives up, only not the whole five seconds.
  void SetUp() override {
    CatalogCommandTest::SetUp();
    SetRunLockWaitForTests(200);
  }
  // The wait and the window are set through free functions and would outlast this fixture, so both
  // are put back for the next test.
  void TearDown() override {
    SetRunLockWaitForTests(0);
    SetCreateCatalogWindow({});
    CatalogCommandTest::TearDown();
  }
};

TEST_F(BusyTaskTest, EachCommandSaysTheTaskIsBusyAndLeavesItsFiles) {
  WriteTask("Docs");
  Run("Docs");
  // Reaching this window would mean that Recreate Catalog went on without the lock. The stub
  // reports that as a failure and returns no choice, so the command still ends.
  SetCreateCatalogWindow([](platform::HWND, const std::string&, HTREEITEM, const CharrowgleamTreeView&) {
    ADD_FAILURE() << "a busy task's runs are listed";
    return std::optional<CatalogRunRow>();
  });
  const HTREEITEM task = TaskItem("Docs");
  const HTREEITEM catalog = CatalogItem("Docs", "Docs.zif");
  // The name labels a failure in the trace below. Recreate Catalog gets a null record, which it
  // accepts.
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"Update Catalog", [&] { UpdateCatalog(tree_, 0, catalog, task, Windows("Moved\\Docs.zip")); }},
      {"Repair Incomplete Catalog", [&] { RepairIncompleteCatalog(tree_, 0, catalog, task); }},
      {"Recreate Catalog", [&] { RecreateCatalog(tree_, 0, nullptr, "Docs"); }},
      {"Verify CD/DVD Backup", [&] { VerifyDiscBackupOffline(tree_, 0, catalog, task); }},
      {"Repair", [&] { RepairBackupSet(tree_, 0, catalog, task); }},
      {"Export Task", [&] { ExportTask(0, "Docs", Windows("Docs.hgx")); }},
      {"Move Backup", [&] { TransferBackupSet(tree_, 0, catalog, task, TransferMode::kMove); }},
      {"Recreate Backup Volume", [&] { RecreateBackupVolume(tree_, 0, catalog, task); }},
  };
  // Taken before any command runs, to be compared byte for byte at the end.
  const std::string catalogBytes = hgtest::ReadFile(Posix("Sets/Docs/Docs.zif"));
  const std::string jobBytes = hgtest::ReadFile(Posix("Scripts/Docs.hgj"));

  // Two signals fix the order: taken tells the test that the lock is held, release tells the
  // holder that the commands are through.
  std::promise<void> taken;
  std::promise<void> release;
  std::thread holder([&] {
    LockTask("Docs", 1, 0);
    taken.set_value();
    release.get_future().wait();
    UnlockTask("Docs", 1);
  });
  // Without this wait the first command could run before the holder has the lock, and would then
  // do its work.
  taken.get_future().wait();
  for (const auto& [name, run] : commands) {
    SCOPED_TRACE(name);
    // One answer is queued per command. If none is pending afterwards, the command did show the
    // busy box.
    prompter_->AnswerMessageBox(platform::IDOK, "Task 'Docs' is busy.  Please try later.");
    run();
    EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  }
  // The holder must have unlocked and ended before the lock is checked below; otherwise its own
  // take would still be seen.
  release.set_value();
  holder.join();
  EXPECT_EQ(hgtest::ReadFile(Posix("Sets/Docs/Docs.zif")), catalogBytes);
  EXPECT_EQ(hgtest::ReadFile(Posix("Scripts/Docs.hgj")), jobBytes);
  EXPECT_FALSE(std::filesystem::exists(Posix("Docs.hgx")));
  // No command kept a take of the lock.
  EXPECT_FALSE(IsTaskLocked("Docs", 1));
}

}  // namespace
}  // namespace harrowg9::test
