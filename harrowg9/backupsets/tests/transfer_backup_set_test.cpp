// Copy and move of backup sets that real runs wrote: a ZIP set's archive, a plain-copy set's
// files, the refusals, and a move that cannot finish.
#include <filesystem>

#include "harrowg9/backupsets/tests/catalog_command_fixture.h"
#include "harrowg9/backupsets/transfer_backup_set.h"
#include "harrowg9/tasks/run_lock.h"
#include "platform/registry/app_profile.h"

namespace harrowg9::test {
namespace {

// Runs a backup, answers the folder question and lets TransferBackupSet copy or move the set, then
// compares the files on disk with the originals. A copy must leave the catalog pointing at the old
// place, and a finished move must make it follow. Moves that fail part way and refused transfers
// must leave the set as it was. Answers are queued before Transfer, since the command asks for
// them while it runs.
class TransferBackupSetTest : public CatalogCommandTest {
 protected:
  void Transfer(const std::string& task, TransferMode mode) {
    TransferBackupSet(tree_, 0, CatalogItem(task, task + ".zif"), TaskItem(task), mode);
  }
  // A plain-copy task whose run wrote its files below Copies.
  void RunPlainCopies(const std::string& task) {
    WriteTask(task, Changed([](CTaskJob& job) { job.m_nArchiveFormat = 2; }, 1, Windows("Copies")));
    Run(task);
  }
  std::string CatalogPath(const std::string& task) const { return MakeBackupSetFilePath(task, task + ".zif"); }
  // A recursive comparison; empty when equal.
  std::string Diff(const std::string& a, const std::string& b) const {
    // Error output is merged in, so a missing folder also gives a non-empty result and cannot pass
    // as equal.
    return hgtest::ShellOutput("diff -r " + hgtest::ShellQuote(Posix(a)) + " " + hgtest::ShellQuote(Posix(b)) + " 2>&1");
  }
  void Snapshot(const std::string& from, const std::string& to) const {
    std::filesystem::copy(Posix(from), Posix(to), std::filesystem::copy_options::recursive);
  }
  static constexpr char kDone[] = "Copy backup done.";
};

TEST_F(TransferBackupSetTest, ACopiedZipSetIsTheArchiveItselfAndIsLogged) {
  WriteTask("Docs");
  Run("Docs");
  std::filesystem::create_directories(Posix("Elsewhere"));
  prompter_->AnswerFolder(Windows("Elsewhere"));
  prompter_->AnswerMessageBox(platform::IDOK, kDone);
  Transfer("Docs", TransferMode::kCopy);
  // cmp prints nothing for equal files, so the echo supplies text to test for; a difference or a
  // missing file keeps it from running.
  EXPECT_EQ(hgtest::ShellOutput("cmp " + hgtest::ShellQuote(Posix("MyBackup/Docs.zip")) + " " +
                                hgtest::ShellQuote(Posix("Elsewhere/Docs.zip")) + " && echo same"),
            "same\n");
  EXPECT_NE(LastTaskLogLine("Docs").find("--- Harrowgleam Copy Backup Completed - Docs --- "), std::string::npos);
  // The chosen folder is remembered in the profile.
  EXPECT_EQ(platform::GetProfileString("Copy", "Dir", ""), Windows("Elsewhere"));
  // After a copy the catalog still names the original archive.
  EXPECT_EQ(CatalogArchivePath(CatalogPath("Docs")), Windows("MyBackup\\Docs.zip"));
}

TEST_F(TransferBackupSetTest, AMovedPlainCopySetLeavesItsOldFolderAndItsCatalogFollows) {
  RunPlainCopies("Docs");
  // The old folder is gone after the move, so the comparison needs a copy made beforehand.
  Snapshot("Copies", "before");
  std::filesystem::create_directories(Posix("Moved"));
  prompter_->AnswerFolder(Windows("Moved"));
  prompter_->AnswerMessageBox(platform::IDOK, "Docs.zif");
  Transfer("Docs", TransferMode::kMove);
  EXPECT_EQ(Diff("before", "Moved"), "");
  EXPECT_FALSE(std::filesystem::exists(Posix("Copies")));
  EXPECT_EQ(CatalogArchivePath(CatalogPath("Docs")), Windows("Moved"));
  EXPECT_EQ(Text3("Docs"), Windows("Moved") + "|");
  // The whole log is searched, so the line need not be the last one.
  EXPECT_NE(TaskLog("Docs").find("--- Harrowgleam Move Backup Completed - Docs --- "), std::string::npos);
}

// A move that stops or skips a file deletes nothing and leaves the catalog where the set is.
TEST_F(TransferBackupSetTest, AnUnfinishedMoveLeavesTheWholeSetInPlace) {
  struct Case {
    const char* name;
    int answer;  // to the failed third copy
  };
  for (const Case& c : {Case{"stopped", platform::IDCANCEL}, Case{"skipped", platform::IDOK}}) {
    SCOPED_TRACE(c.name);
    // Each round has a task, a snapshot and a target folder of its own, so what one leaves behind
    // cannot affect the other.
    const std::string task = std::string("Docs") + c.name;
    WriteSource("sub/c.txt", "third\n");
    // With this fourth file the failure falls in the middle of the set: two files come before it,
    // and at least one is left to copy after a skip.
    WriteSource("sub/d.txt", "fourth\n");
    RunPlainCopies(task);
    const std::string catalogBefore = hgtest::ReadFile(Posix("Sets/" + task + "/" + task + ".zif"));
    const std::vector<std::string> entries = EntryLines(CatalogPath(task));
    // Guards the access to entries[2] below.
    ASSERT_GE(entries.size(), 3u);
    const std::string third = entries[2].substr(0, entries[2].find(' '));
    Snapshot("Copies", std::string("before-") + c.name);
    // A folder where the third file would go makes its copy fail.
    const std::string moved = std::string("Moved-") + c.name;
    std::string blocked = third;
    std::replace(blocked.begin(), blocked.end(), '\\', '/');
    // The path of the third file itself becomes a folder. If that entry is sub\c.txt, the first
    // round creates Moved-stopped/sub/c.txt/in-the-way. The inner folder keeps it from being
    // empty, so it cannot simply be removed and replaced by the file.
    std::filesystem::create_directories(Posix(moved + "/" + blocked + "/in-the-way"));
    prompter_->AnswerFolder(Windows(moved));
    // Cancel stops the move and OK skips the file, but both must end in the same message, since a
    // set with one file missing does not count as moved.
    prompter_->AnswerMessageBox(c.answer, "Failed to move");
    prompter_->AnswerMessageBox(platform::IDOK, "The backup was not moved");
    Transfer(task, TransferMode::kMove);
    // The files copied before the failure must still be in the old folder too, so originals may
    // not be deleted one by one along the way.
    EXPECT_EQ(Diff(std::string("before-") + c.name, "Copies"), "");
    EXPECT_EQ(hgtest::ReadFile(Posix("Sets/" + task + "/" + task + ".zif")), catalogBefore);
    EXPECT_EQ(TaskLog(task).find("Move Backup Completed"), std::string::npos);
    // The next task writes to the same folder, and its snapshot must hold only its own files.
    std::filesystem::remove_all(Posix("Copies"));
  }
}

// Each refusal comes before a file is touched and leaves the lock free.
TEST_F(TransferBackupSetTest, RefusalsTouchNothing) {
  struct Case {
    const char* name;
    TaskSetup setup;
    TransferMode mode;
    // Refusals that follow from the task alone come before the folder question; those that depend
    // on the catalog, two volumes or no entries, come after it.
    bool asksFolder;
    std::string box;  // empty: none
    bool twoVolumes = false;
    bool dropEntries = false;
  };
  const Case cases[] = {
      {"removable move", Changed([](CTaskJob& job) { job.m_bRemovableTarget = 1; }), TransferMode::kMove, false,
       "Cannot move CD/DVD or Removable backup"},
      {"two volumes", Changed([](CTaskJob& job) { job.m_bRemovableTarget = 1; }), TransferMode::kCopy, true,
       "Cannot transfer multiple-volume backup", true},
      {"remote", Changed([](CTaskJob& job) {
         job.m_nRemoteKind = 1;
         job.m_pFTP1->m_strHost = "127.0.0.1";
       }), TransferMode::kCopy, false,
       "Cannot transfer FTP backup"},
      {"no entries", {}, TransferMode::kCopy, true, "There are no files in this backup!", false, true},
      {"folder cancelled", {}, TransferMode::kMove, true, ""},
  };
  WriteTask("Docs");
  Run("Docs");
  std::filesystem::create_directories(Posix("Target"));
  const std::string catalog = CatalogPath("Docs");
  const std::string catalogFile = Posix("Sets/Docs/Docs.zif");
  const std::string catalogBytes = hgtest::ReadFile(catalogFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two of the cases alter the catalog, so each round starts again from the bytes the run wrote.
    hgtest::WriteFile(catalogFile, catalogBytes);
    if (c.twoVolumes) {
      ArchiveListing* listing = LoadZifListing(catalog, false, true);
      ASSERT_NE(listing, nullptr);
      listing->runCounter1 = 1;
      listing->runCounter2 = 2;
      ASSERT_EQ(WriteZif(catalog, *listing, listing->addOn, false, nullptr), 1);
      DeleteArchiveListing(listing);
    }
    if (c.dropEntries) DropEntries(catalog);
    // Written in every round, so that an empty setup also clears the removable or remote setting
    // of the case before it.
    WriteTask("Docs", c.setup);
    if (c.asksFolder) {
      // Cancelling the folder question is the one case that ends without a message, so no box is
      // scripted for it.
      if (c.box.empty())
        prompter_->CancelFolder();
      else
        prompter_->AnswerFolder(Windows("Target"));
    }
    if (!c.box.empty()) prompter_->AnswerMessageBox(platform::IDOK, c.box);
    Transfer("Docs", c.mode);
    EXPECT_TRUE(std::filesystem::is_empty(Posix("Target")));
    EXPECT_TRUE(std::filesystem::exists(Posix("MyBackup/Docs.zip")));
    // A non-zero result means that the lock could be taken, so the command has let go of it. It is
    // released at once, or the next round's transfer would find the task locked.
    ASSERT_NE(LockTask("Docs", 1, 0), 0);
    UnlockTask("Docs", 1);
  }
}

// Names are joined to the target folder only when they stay below it.
TEST_F(TransferBackupSetTest, ACatalogNameThatLeavesTheFolderIsSkippedWithTheQuestion) {
  RunPlainCopies("Docs");
  const std::string catalog = CatalogPath("Docs");
  // The listing itself is on the stack, so only its entry block is deleted by hand further down.
  ArchiveListing listing;
  ASSERT_NE(ReadZif(catalog, listing, false, false, true), nullptr);
  ASSERT_GT(listing.entryCount, 0);
  const std::string first = EntryLines(catalog)[0];
  const std::string firstName = first.substr(0, first.find(' '));
  // The first entry's name points above the folder; the same file sits where it would land.
  char* name = reinterpret_cast<char*>(listing.entryBlock->data()) + archive_entry_offsets::kName;
  const std::string escaping = "..\\" + firstName;
  // The whole field is zeroed first: std::copy writes no terminator, and the tail of a longer old
  // name would otherwise remain.
  std::fill(name, name + kArchiveEntryNameSize, '\0');
  std::copy(escaping.begin(), escaping.end(), name);
  ASSERT_EQ(ReplaceZifEntries(catalog, listing), 1);
  delete listing.entryBlock;
  tree_.LoadAllTasks();
  // The source of the escaping name exists, so the skip cannot be put down to a missing file.
  hgtest::WriteFile(Posix("Copies/../" + firstName), "outside");
  // The target lies one level down, so a name with "..\" in front would land in Out, where the
  // last check looks for it.
  std::filesystem::create_directories(Posix("Out/In"));

  prompter_->AnswerFolder(Windows("Out\\In"));
  std::string shownEscaping = escaping;  // the question names it with '/'
  std::replace(shownEscaping.begin(), shownEscaping.end(), '\\', '/');
  // OK skips this one file and the copy goes on to its usual closing message.
  prompter_->AnswerMessageBox(platform::IDOK, "Failed to copy " + shownEscaping);
  prompter_->AnswerMessageBox(platform::IDOK, kDone);
  Transfer("Docs", TransferMode::kCopy);
  EXPECT_FALSE(std::filesystem::exists(Posix("Out/" + firstName)));
}

}  // namespace
}  // namespace harrowg9::test
