// Recreate Backup Volume on plain copies that a real run wrote, spread over two removable
// volumes.
#include <filesystem>

#include "harrowg9/backupsets/recreate_backup_volume.h"
#include "harrowg9/backupsets/tests/catalog_command_fixture.h"
#include "harrowg9/backupsets/volume_dialog.h"
#include "harrowg9/disc/disc_front_end_queries.h"
#include "harrowg9/disc/disc_queries.h"
#include "platform/base/drive_table.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/media_types.h"

namespace harrowg9::test {
namespace {

// Stages a two-volume backup without real media: folders below the test root are declared as
// removable drives, and the catalog and task of an ordinary run are rewritten to match.
class RecreateVolumeTest : public CatalogCommandTest {
 protected:
  // The volume window and the virtual drives are process-wide, so they are taken back before the
  // base fixture goes.
  void TearDown() override {
    SetVolumeNumberWindow({});
    for (const char letter : drives_) platform::RemoveVirtualDrive(letter);
    CatalogCommandTest::TearDown();
  }
  // Declares a folder as a removable drive with 100 MB free and returns its letter. The letter is
  // noted in drives_ so that TearDown removes it.
  char Removable(const std::string& folder) {
    std::filesystem::create_directories(Posix(folder));
    const char letter = platform::DeclareVirtualDrive(
        {.folder = Posix(folder), .type = platform::DRIVE_REMOVABLE, .freeBytes = 100ULL << 20});
    drives_.push_back(letter);
    return letter;
  }
  std::string Catalog() const { return MakeBackupSetFilePath("Docs", "Docs.zif"); }
  // The run's copies as a removable backup on volumes 1 to `last`: a.txt on the first, the
  // rest on the last. The first volume's medium is in drive `first_`.
  void PrepareVolumes(int last) {
    // Makes sub hold two files, b.bin and this one, which gives the item counts expected in the
    // tests.
    WriteSource("sub/c.txt", "third\n");
    // The run goes to a plain folder first; the task becomes a removable one at the end, once the
    // volumes are in place.
    WriteTask("Docs", Changed(
                          [](CTaskJob& job) {
                            job.m_nArchiveFormat = 2;
                            job.m_pFolder->m_nFolderNames = 2;
                          },
                          1, Windows("Copies")));
    Run("Docs");
    // A reference copy to compare a recreated volume with, taken before the files are spread out.
    std::filesystem::copy(Posix("Copies"), Posix("original"), std::filesystem::copy_options::recursive);
    first_ = Removable("vol1");
    std::filesystem::rename(Posix("Copies/a.txt"), Posix("vol1/a.txt"));
    // With one volume, sub goes onto it too. With two it stays in Copies and is deleted with it,
    // which stands for the lost second volume.
    if (last == 1) std::filesystem::rename(Posix("Copies/sub"), Posix("vol1/sub"));
    std::filesystem::remove_all(Posix("Copies"));

    ArchiveListing* stored = LoadZifListing(Catalog(), false, true);
    ASSERT_NE(stored, nullptr);
    // The run now claims volumes 1 to last, the same range that ChooseVolume expects to be
    // offered.
    stored->runCounter1 = 1;
    stored->runCounter2 = last;
    ASSERT_EQ(WriteZif(Catalog(), *stored, stored->addOn, false, nullptr), 1);
    DeleteArchiveListing(stored);
    // The entries are read in a second pass, after the counters are on disk, because they are
    // stored by another call.
    ArchiveListing listing;
    ASSERT_NE(ReadZif(Catalog(), listing, false, false, true), nullptr);
    for (std::int32_t i = 0; i < listing.entryCount; ++i) {
      std::uint8_t* bytes = listing.entryBlock->data() + static_cast<std::size_t>(i) * kArchiveEntrySize;
      ArchiveEntry entry = ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(bytes, kArchiveEntrySize));
      // Each record is decoded, given its volume and written back over the same bytes, so the
      // block keeps its size and order. With last 2, a.txt gets 1 and the entries under sub get 2.
      entry.volume = std::string(entry.name.data()) == "a.txt" ? 1 : static_cast<std::uint16_t>(last);
      SerializeArchiveEntry(entry, std::span<std::uint8_t, kArchiveEntrySize>(bytes, kArchiveEntrySize));
    }
    // The catalog must name the drive and no longer the folder Copies, which is gone.
    listing.archivePath = std::string(1, first_) + ":\\";
    ASSERT_EQ(ReplaceZifEntries(Catalog(), listing), 1);
    // This listing lives on the stack, so the blocks that ReadZif allocated are freed by hand.
    delete listing.entryBlock;
    delete listing.blockA;
    delete listing.blockC;
    delete listing.blockE;
    WriteTask("Docs", Changed(
                          [](CTaskJob& job) {
                            job.m_nArchiveFormat = 2;
                            job.m_pFolder->m_nFolderNames = 2;
                            job.m_bRemovableTarget = 1;
                          },
                          1, std::string(1, first_) + ":\\"));
  }
  // Answers the volume window with a drive and a number, and checks what the window was offered.
  // The callback captures this, so it must be reset before the fixture is destroyed; TearDown does
  // that.
  void ChooseVolume(char drive, int number) {
    SetVolumeNumberWindow([=, this](platform::HWND, int first, int highest, const std::string& shown) {
      ++volumeQuestions_;
      EXPECT_EQ(first, 1);
      EXPECT_EQ(highest, 2);
      EXPECT_EQ(shown, std::string(1, first_) + ":\\");
      return std::optional<VolumeChoice>(VolumeChoice{std::string(1, drive) + ":", number});
    });
  }
  void Recreate() { RecreateBackupVolume(tree_, 0, CatalogItem("Docs", "Docs.zif"), TaskItem("Docs")); }
  // Empty when both trees are equal. Errors are merged into the output, so a missing folder shows
  // up as a difference too.
  std::string Diff(const std::string& a, const std::string& b) const {
    return hgtest::ShellOutput("diff -r " + hgtest::ShellQuote(Posix(a)) + " " + hgtest::ShellQuote(Posix(b)) + " 2>&1");
  }

  std::vector<char> drives_;
  char first_ = 0;
  int volumeQuestions_ = 0;
};

// The unchanged originals are enough to rebuild volume 2, so the catalog has no reason to change
// and must stay the same byte for byte.
TEST_F(RecreateVolumeTest, ALostSecondVolumeIsWrittenAgainFromTheOriginals) {
  PrepareVolumes(2);
  const char second = Removable("vol2");
  ChooseVolume(second, 2);
  // The two items are sub\b.bin and sub\c.txt; a.txt belongs to volume 1 and must not appear on
  // the new medium.
  prompter_->AnswerMessageBox(platform::IDOK, "There are 2 item(s) for the backup disc.");
  prompter_->AnswerMessageBox(platform::IDOK, "Recreate Backup Volume completed.");
  const std::string catalogBefore = hgtest::ReadFile(Posix("Sets/Docs/Docs.zif"));
  Recreate();
  EXPECT_EQ(volumeQuestions_, 1);
  EXPECT_EQ(Diff("original/sub", "vol2/sub"), "");
  EXPECT_FALSE(std::filesystem::exists(Posix("vol2/a.txt")));
  EXPECT_EQ(hgtest::ReadFile(Posix("Sets/Docs/Docs.zif")), catalogBefore);
  EXPECT_NE(LastTaskLogLine("Docs").find("--- Harrowgleam Recreate Backup Volume Completed - Docs --- "), std::string::npos);
}

TEST_F(RecreateVolumeTest, AModifiedOriginalIsTakenAndTheCatalogFollowsIt) {
  PrepareVolumes(2);
  // Changed after the backup, so the original no longer agrees with its catalog entry.
  WriteSource("sub/c.txt", "third, and longer now\n");
  const char second = Removable("vol2");
  ChooseVolume(second, 2);
  // Yes takes the modified file; the volume is then written and the entry updated.
  prompter_->AnswerMessageBox(platform::IDYES, "c.txt' has been modified!");
  prompter_->AnswerMessageBox(platform::IDOK, "There are 2 item(s)");
  prompter_->AnswerMessageBox(platform::IDOK, "Recreate Backup Volume completed.");
  Recreate();
  EXPECT_EQ(hgtest::ReadFile(Posix("vol2/sub/c.txt")), "third, and longer now\n");
  bool found = false;
  for (const std::string& line : EntryLines(Catalog())) {
    if (line.rfind("sub\\c.txt ", 0) != 0) continue;
    found = true;
    // The line starts with the name and a space, 10 characters together, so the search from 10
    // finds the space after the size. The new text has 22 bytes.
    EXPECT_EQ(line.substr(0, line.find(' ', 10)), "sub\\c.txt 22");
  }
  EXPECT_TRUE(found);
}

// No at the question has to end the command before the first file is written, as the empty target
// shows.
TEST_F(RecreateVolumeTest, AStopAtTheModifiedFileLeavesTargetAndCatalogAsTheyWere) {
  PrepareVolumes(2);
  WriteSource("sub/c.txt", "changed\n");
  const char second = Removable("vol2");
  ChooseVolume(second, 2);
  prompter_->AnswerMessageBox(platform::IDNO, "has been modified!");
  const std::string catalogBefore = hgtest::ReadFile(Posix("Sets/Docs/Docs.zif"));
  Recreate();
  EXPECT_TRUE(std::filesystem::is_empty(Posix("vol2")));
  EXPECT_EQ(hgtest::ReadFile(Posix("Sets/Docs/Docs.zif")), catalogBefore);
}

TEST_F(RecreateVolumeTest, ASingleVolumeIsWrittenWithoutTheVolumeQuestion) {
  PrepareVolumes(1);
  // With a single volume there is nothing to choose, so opening this window fails the test.
  SetVolumeNumberWindow([](platform::HWND, int, int, const std::string&) {
    ADD_FAILURE() << "the volume was asked for";
    return std::optional<VolumeChoice>();
  });
  // Empties the medium but keeps the folder, because the virtual drive still points to it.
  std::filesystem::remove_all(Posix("vol1"));
  std::filesystem::create_directories(Posix("vol1"));
  // All three files are on the one volume: a.txt, sub\b.bin and sub\c.txt.
  prompter_->AnswerMessageBox(platform::IDOK, "There are 3 item(s)");
  prompter_->AnswerMessageBox(platform::IDOK, "Recreate Backup Volume completed.");
  Recreate();
  EXPECT_EQ(Diff("original", "vol1"), "");
}

// Each refusal comes before the target is touched.
TEST_F(RecreateVolumeTest, RefusalsLeaveTheTargetAsItIs) {
  PrepareVolumes(2);
  const char second = Removable("vol2");
  // Makes the target not blank for the first case, and serves in all cases as the witness that
  // nothing was erased or added.
  hgtest::WriteFile(Posix("vol2/keep.txt"), "keep");
  // The task change that leads to the refusal, the box expected for it and the answer given.
  struct Case {
    const char* name;
    std::function<void(CTaskJob&)> change;
    const char* box;
    int answer;
  };
  const Case cases[] = {
      {"not blank", [](CTaskJob&) {}, "This is not a blank disc.", platform::IDNO},
      {"zip", [](CTaskJob& job) { job.m_nArchiveFormat = 0; }, "Cannot recreate compressed backup", platform::IDOK},
      {"hard disk", [](CTaskJob& job) { job.m_bRemovableTarget = 0; }, "Cannot recreate backup on FTP or HDD",
       platform::IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTask("Docs", Changed(
                          [&c](CTaskJob& job) {
                            job.m_nArchiveFormat = 2;
                            job.m_pFolder->m_nFolderNames = 2;
                            job.m_bRemovableTarget = 1;
                            // Applied last, so that it overrides the valid settings made above it.
                            c.change(job);
                          },
                          1, std::string(1, first_) + ":\\"));
    ChooseVolume(second, 2);
    prompter_->AnswerMessageBox(c.answer, c.box);
    Recreate();
    // The listing must be exactly the one file, which rules out both an erased and a partly
    // written target.
    EXPECT_EQ(hgtest::ShellOutput("ls " + hgtest::ShellQuote(Posix("vol2"))), "keep.txt\n");
  }
}

// A disc task's lost second disc, burnt again onto a blank disc in an emulated recorder.
TEST_F(RecreateVolumeTest, ALostDiscIsBurntAgainWithItsFolders) {
  if (!hgtest::HaveProgram("xorriso")) GTEST_SKIP() << "no xorriso";
  PrepareVolumes(2);
  // Turns the task from a removable target into a disc target; the first volume's drive stays as
  // its path.
  WriteTask("Docs", Changed(
                        [](CTaskJob& job) {
                          job.m_nArchiveFormat = 2;
                          job.m_pFolder->m_nFolderNames = 2;
                          job.m_bDiscTarget = 1;
                        },
                        1, std::string(1, first_) + ":\\"));
  std::string recorder;
  ASSERT_EQ(platform::DeclareEmulatedRecorder({.letter = 'E'}, &recorder), platform::kDiscOk);
  // The disc queries are exchanged for ones that can see the emulated recorder, and the previous
  // object is kept so that it can be put back.
  const std::shared_ptr<DiscQueries> previous = SetCurrentDiscQueries(std::make_shared<DiscFrontEndQueries>());
  const std::string medium = posixFolder_ + "/disc2.iso";
  // The medium is declared without content, so it passes as blank, and its image file can be read
  // after the burn.
  ASSERT_EQ(platform::DeclareEmulatedMedium(medium, {.type = platform::kMediaDvdPlusRw}), platform::kDiscOk);
  ASSERT_EQ(platform::InsertEmulatedMedium(recorder, medium), platform::kDiscOk);
  ChooseVolume('E', 2);
  prompter_->AnswerMessageBox(platform::IDOK, "There are 2 item(s)");
  prompter_->AnswerMessageBox(platform::IDOK, "Recreate Backup Volume completed.");
  Recreate();
  // Put back before the checks, so that a failing one cannot leave the exchanged queries to later
  // tests.
  SetCurrentDiscQueries(previous);
  platform::RemoveEmulatedRecorder(recorder);
  // Reads the image with xorriso, independently of the burning code. The quotes it prints around
  // paths are removed, and the folder sub must have been kept on the disc.
  EXPECT_EQ(hgtest::ShellOutput("xorriso -indev " + hgtest::ShellQuote(medium) +
                                " -find / -type f 2>/dev/null | tr -d \"'\" | sort"),
            "/sub/b.bin\n/sub/c.txt\n");
}

}  // namespace
}  // namespace harrowg9::test
