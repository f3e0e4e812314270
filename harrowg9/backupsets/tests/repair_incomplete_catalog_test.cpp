// Repair Incomplete Catalog on catalogs of real runs whose entries were lost, as a run that did
// not finish leaves them.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/base/drive_table.h"

#include "harrowg9/backupsets/repair_incomplete_catalog.h"
#include "harrowg9/backupsets/tests/catalog_command_fixture.h"
#include "controls/backup_drive_question.h"
#include "harrowg9/disc/cd_prompt.h"

namespace harrowg9::test {
namespace {

// Runs a backup, strips the entries from its catalog and has RepairIncompleteCatalog read them
// back from the archive or the plain copies. The tree is reloaded after a catalog is edited on
// disk, so that the command meets the edited state. Repairs that succeed are checked against
// unzip's listing, the entries saved before the loss, or the disc numbers; those that stop must
// leave the catalog's bytes alone. The derived fixtures add virtual removable drives and take them
// away in TearDown.
class RepairIncompleteCatalogTest : public CatalogCommandTest {
 protected:
  void Repair(const std::string& task) { RepairIncompleteCatalog(tree_, 0, CatalogItem(task, task + ".zif"), TaskItem(task)); }
  // The shared settings are applied first and the optional change last, so a change can override
  // them. The change is captured by copy because the outer lambda is handed on to Changed, and it
  // is tested first because calling an empty std::function throws.
  void WriteCopyTask(const std::string& name, std::function<void(CTaskJob&)> change = {}) {
    WriteTask(name, Changed(
                        [change](CTaskJob& job) {
                          job.m_nArchiveFormat = 2;
                          job.m_pFolder->m_nFolderNames = 2;
                          if (change) change(job);
                        },
                        1, Windows("Copies")));
  }
};

TEST_F(RepairIncompleteCatalogTest, AnArchiveCatalogGetsTheArchiveMembersBack) {
  if (!hgtest::HaveProgram("unzip")) GTEST_SKIP() << "unzip is not installed";
  WriteTask("Docs");
  Run("Docs");
  const std::string catalog = MakeBackupSetFilePath("Docs", "Docs.zif");
  DropEntries(catalog);
  tree_.LoadAllTasks();

  prompter_->AnswerMessageBox(platform::IDOK, "Successfully repair the catalog");
  Repair("Docs");

  // Names and sizes as unzip lists the archive.
  std::string listed;
  for (std::string line : EntryLines(catalog)) {
    std::replace(line.begin(), line.end(), '\\', '/');
    listed += line.substr(0, line.find(' ', line.find(' ') + 1)) + "\n";
  }
  const std::string archive = hgtest::ShellQuote(Posix("MyBackup/Docs.zip"));
  // Both sides stay in the order they were read, so members restored in another order than the
  // archive's would fail here too.
  EXPECT_EQ(listed, hgtest::ShellOutput("unzip -Zl " + archive + " | awk 'NF>=9 && $1 ~ /^-/ {print $NF\" \"$4}'"));
  EXPECT_NE(LastTaskLogLine("Docs").find("--- Harrowgleam Repair Catalog Completed - Docs --- "), std::string::npos);
  const std::shared_ptr<CCatalogItem> node = tree_.GetRecord(CatalogItem("Docs", "Docs.zif"));
  ASSERT_TRUE(node && node->m_pArchiveListing);
  // The repair has to renew the listing held by the tree node as well as the file. The ASSERT
  // above stops the test before a null node or listing is dereferenced.
  EXPECT_EQ(node->m_pArchiveListing->entriesPresent, 1);
}

TEST_F(RepairIncompleteCatalogTest, PlainCopiesGetTheEntriesTheRunWrote) {
  WriteSource("deep/c.txt", "nested");
  WriteCopyTask("Docs");
  Run("Docs");
  const std::string catalog = MakeBackupSetFilePath("Docs", "Docs.zif");
  // Read before DropEntries, as this is the only record of what the run had written.
  const std::vector<std::string> written = EntryLines(catalog);
  ASSERT_FALSE(written.empty());
  DropEntries(catalog);
  tree_.LoadAllTasks();

  prompter_->AnswerMessageBox(platform::IDOK, "Successfully repair the catalog");
  Repair("Docs");

  std::vector<std::string> repaired = EntryLines(catalog);
  std::vector<std::string> expected = written;
  // Both lists are sorted because a walk over the copies need not meet them in the order the run
  // wrote them.
  std::sort(repaired.begin(), repaired.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(repaired, expected);
}

TEST_F(RepairIncompleteCatalogTest, ACopyThatIsOnNoDiscEndsIncompleteAndLeavesTheCatalog) {
  WriteCopyTask("Docs");
  Run("Docs");
  const std::string catalog = MakeBackupSetFilePath("Docs", "Docs.zif");
  DropEntries(catalog);
  tree_.LoadAllTasks();
  std::filesystem::remove(Posix("Copies/sub/b.bin"));
  // Taken after the entries were dropped, so equality later means that the catalog is still the
  // incomplete one and was not half repaired.
  const std::string before = hgtest::ReadFile(Posix("Sets/Docs/Docs.zif"));

  prompter_->AnswerMessageBox(platform::IDOK, "The backup is incomplete.  Catalog cannot be repaired.");
  Repair("Docs");
  EXPECT_EQ(hgtest::ReadFile(Posix("Sets/Docs/Docs.zif")), before);
}

// Plain copies over two removable volumes: the copies of the second are asked for with the
// disc's number and label, and the entries found after the change carry that disc.
class TwoVolumeCopies : public RepairIncompleteCatalogTest {
 protected:
  // Swaps the second volume in when its disc is asked for.
  class SwappingPrompter : public platform::ScriptedPrompter {
   public:
    // Called for each box that asks for a disc. A function that renames the second volume into
    // place works only once, because the rename throws when its source is gone.
    std::function<void()> onDiscQuestion;
    int MessageBox(const platform::MessageBoxRequest& request) override {
      // The swap happens before the answer is returned, so the files are already in place when the
      // command goes on after OK.
      if (request.text.find("Please insert disk") != std::string::npos && onDiscQuestion) onDiscQuestion();
      return ScriptedPrompter::MessageBox(request);
    }
  };
  void TearDown() override {
    // The letter is still 0 if the test ended before a drive was declared.
    if (drive_ != 0) platform::RemoveVirtualDrive(drive_);
    RepairIncompleteCatalogTest::TearDown();
  }
  // The run's copies, their catalog naming discs `first` to `last` on a removable drive that
  // holds only a.txt now; the sub folder and its file wait in "second".
  void PrepareVolumes(int first, int last) {
    WriteCopyTask("Docs");
    Run("Docs");
    std::filesystem::create_directories(Posix("stick"));
    std::filesystem::create_directories(Posix("second"));
    // Renamed and not copied, so that nothing is left below Copies and a file can be found only on
    // the drive.
    std::filesystem::rename(Posix("Copies/a.txt"), Posix("stick/a.txt"));
    std::filesystem::rename(Posix("Copies/sub"), Posix("second/sub"));
    drive_ = platform::DeclareVirtualDrive({.folder = Posix("stick"), .type = platform::DRIVE_REMOVABLE});
    ASSERT_NE(drive_, 0);
    const std::string catalog = MakeBackupSetFilePath("Docs", "Docs.zif");
    ArchiveListing* listing = LoadZifListing(catalog, false, true);
    ASSERT_NE(listing, nullptr);
    delete listing->entryBlock;
    // The block has just been deleted, so the pointer is cleared before WriteZif and
    // DeleteArchiveListing get the listing. Count and flag go to 0 with it, so that the three
    // agree that there are no entries.
    listing->entryBlock = nullptr;
    listing->entryCount = 0;
    listing->entriesPresent = 0;
    // The counters set the range of discs the repair may ask for: 1 to 2 allows a question for
    // disc 2, while 1 to 1 allows none.
    listing->runCounter1 = first;
    listing->runCounter2 = last;
    // For plain copies the path is a folder, here the root of the drive: the letter E would give
    // "E:\".
    listing->archivePath = std::string(1, drive_) + ":\\";
    ASSERT_EQ(WriteZif(catalog, *listing, listing->addOn, false, nullptr), 1);
    DeleteArchiveListing(listing);
    tree_.LoadAllTasks();
  }
  // Declared before the scoped prompter, which is initialized from it. Tests of this fixture
  // script their answers here and not on prompter_.
  std::shared_ptr<SwappingPrompter> swapping_ = std::make_shared<SwappingPrompter>();
  platform::ScopedPrompter scopedSwapping_{swapping_};
  char drive_ = 0;
};

TEST_F(TwoVolumeCopies, TheSecondDiscIsAskedForAndItsEntriesCarryIt) {
  PrepareVolumes(1, 2);
  // Until this runs, sub\b.bin is on no drive, so its entry can be made only after the question
  // for disc 2.
  swapping_->onDiscQuestion = [this] { std::filesystem::rename(Posix("second/sub"), Posix("stick/sub")); };
  swapping_->AnswerMessageBox(platform::IDOK, "Please insert disk 2 (HGM 002)");
  swapping_->AnswerMessageBox(platform::IDOK, "Successfully repair the catalog");
  Repair("Docs");
  std::vector<std::string> discs;
  for (const std::string& line : EntryLines(MakeBackupSetFilePath("Docs", "Docs.zif"))) {
    const std::size_t name = line.find(' ');
    const std::size_t size = line.find(' ', name + 1);
    // Takes the third field. In "sub\b.bin 70000 2 ..." the spaces are at 9 and 15, so one
    // character is read from position 16 and the result is "sub\b.bin 2".
    discs.push_back(line.substr(0, name) + " " + line.substr(size + 1, line.find(' ', size + 1) - size - 1));
  }
  std::sort(discs.begin(), discs.end());
  EXPECT_EQ(discs, (std::vector<std::string>{"a.txt 1", "sub\\b.bin 2"}));
}

TEST_F(TwoVolumeCopies, ACopyBeyondTheLastDiscEndsIncompleteWithoutAsking) {
  PrepareVolumes(1, 1);
  // The sub folder is still in "second", but the catalog ends at disc 1. The only answer scripted
  // is the one for the final message.
  swapping_->AnswerMessageBox(platform::IDOK, "The backup is incomplete.  Catalog cannot be repaired.");
  Repair("Docs");
}

TEST_F(RepairIncompleteCatalogTest, AnFtpTaskIsRefusedBeforeItsCatalogIsOpened) {
  WriteTask("Docs");
  Run("Docs");
  DropEntries(MakeBackupSetFilePath("Docs", "Docs.zif"));
  // The task now sends its backups to a server; its catalog is gone as well.
  WriteTask("Docs", Changed([](CTaskJob& job) {
              job.m_nRemoteKind = 1;
              job.m_pFTP1->m_strHost = "127.0.0.1";
            }));
  // The tree item is fetched while the file still exists. With the file gone afterwards, the FTP
  // message can appear only if the task is checked before the catalog is opened.
  const HTREEITEM catalogItem = CatalogItem("Docs", "Docs.zif");
  ASSERT_NE(catalogItem, 0u);
  std::filesystem::remove(Posix("Sets/Docs/Docs.zif"));
  prompter_->AnswerMessageBox(platform::IDOK, "Cannot repair catalog for FTP backup");
  RepairIncompleteCatalog(tree_, 0, catalogItem, TaskItem("Docs"));
}

// The archive's removable drive now has another letter: the user picks it through "Change
// Drive", and the repaired catalog names the archive there. Stopping at either question ends the
// command without a word and leaves the catalog.
class MovedRemovableArchive : public RepairIncompleteCatalogTest {
 protected:
  void TearDown() override {
    // The function set by the test refers to the test's local variables, so it must not stay set
    // after the test has ended.
    SetBackupDriveWindow({});
    for (const char drive : {emptyDrive_, backupDrive_})
      if (drive != 0) platform::RemoveVirtualDrive(drive);
    RepairIncompleteCatalogTest::TearDown();
  }
  std::string OnDrive(char drive) const { return std::string(1, drive) + ":\\Docs.zip"; }

  char emptyDrive_ = 0;
  char backupDrive_ = 0;
};

TEST_F(MovedRemovableArchive, ChangeDrivePicksTheDriveThatHoldsIt) {
  WriteTask("Docs");
  Run("Docs");
  std::filesystem::create_directories(Posix("empty"));
  std::filesystem::create_directories(Posix("stick"));
  std::filesystem::rename(Posix("MyBackup/Docs.zip"), Posix("stick/Docs.zip"));
  emptyDrive_ = platform::DeclareVirtualDrive({.folder = Posix("empty"), .type = platform::DRIVE_REMOVABLE});
  backupDrive_ = platform::DeclareVirtualDrive({.folder = Posix("stick"), .type = platform::DRIVE_REMOVABLE});
  ASSERT_NE(emptyDrive_, 0);
  ASSERT_NE(backupDrive_, 0);
  const std::string catalog = MakeBackupSetFilePath("Docs", "Docs.zif");
  DropEntries(catalog);
  ArchiveListing* listing = LoadZifListing(catalog, false, true);
  ASSERT_NE(listing, nullptr);
  // The catalog names the drive that is empty, while the archive waits on the other. This edit
  // follows DropEntries, so the saved catalog has both the wrong path and no entries.
  listing->archivePath = OnDrive(emptyDrive_);
  ASSERT_EQ(WriteZif(catalog, *listing, listing->addOn, false, nullptr), 1);
  DeleteArchiveListing(listing);
  tree_.LoadAllTasks();
  const std::string before = hgtest::ReadFile(Posix("Sets/Docs/Docs.zif"));
  const std::string question = "Failed to locate " + Posix("empty/Docs.zip");
  int drivesAsked = 0;
  std::optional<std::string> chosenDrive;
  // Captures by reference, so one function serves all the rounds: each sets chosenDrive and resets
  // the counter before its repair. An empty chosenDrive is Cancel in the drive window.
  SetBackupDriveWindow([&](platform::HWND) {
    ++drivesAsked;
    return chosenDrive;
  });

  // The two places to stop are told apart by the counter: Cancel at the disc question never opens
  // the drive window, while Change Drive opens it once.
  const struct {
    const char* what;
    int answer;
    std::optional<std::string> drive;
    int drivesAsked;
  } stops[] = {
      {"Cancel at the disc question", platform::IDCANCEL, std::nullopt, 0},
      {"Cancel at the drive question", kChangeDriveAnswer, std::nullopt, 1},
  };
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.what);
    drivesAsked = 0;
    chosenDrive = stop.drive;
    // The prompter's record grows over the rounds, so the questions of one repair are counted as a
    // difference. Exactly one means that no closing message followed.
    const std::size_t asked = prompter_->Asked().size();
    prompter_->AnswerTaskDialog({stop.answer, 0, false}, question);
    Repair("Docs");
    EXPECT_EQ(prompter_->Asked().size() - asked, 1u);
    EXPECT_EQ(drivesAsked, stop.drivesAsked);
    EXPECT_EQ(hgtest::ReadFile(Posix("Sets/Docs/Docs.zif")), before);
  }

  drivesAsked = 0;
  // The window answers with letter and colon only; the command has to put the archive's name
  // behind it, so "F:" leads to "F:\Docs.zip" in the catalog.
  chosenDrive = std::string(1, backupDrive_) + ":";
  prompter_->AnswerTaskDialog({kChangeDriveAnswer, 0, false}, question);
  prompter_->AnswerMessageBox(platform::IDOK, "Successfully repair the catalog");
  Repair("Docs");
  EXPECT_EQ(drivesAsked, 1);
  EXPECT_EQ(CatalogArchivePath(catalog), OnDrive(backupDrive_));
  EXPECT_EQ(EntryLines(catalog).size(), 2u);
}

}  // namespace
}  // namespace harrowg9::test
