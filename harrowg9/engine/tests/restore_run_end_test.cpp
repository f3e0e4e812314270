// Every way a restore ends: one end per run, the task's registration and lock given back once,
// whatever stopped it (a busy task, a cancel, a source no worker reads, a remote server, the
// system state); and the headless restore program's exit status.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <thread>

#include "harrowg9/engine/overwrite_dialog_texts.h"
#include "harrowg9/engine/tests/restore_run_fixture.h"
#include "harrowg9/listing/listing_block.h"
#include "harrowg9/runner/restore_status_page.h"
#include "harrowg9/tasks/run_lock.h"
#include "records/archive_listing.h"

namespace harrowg9 {
namespace {

// A wizard page that cancels once the run has shown its first extracted file.
class CancellingPage : public SilentRestoreStatusPage {
 public:
  std::atomic<int> extracting{0};
  std::atomic<int> ends{0};
  std::atomic<int> result{-1};
  int IsCancelled() override { return extracting > 0 ? 1 : 0; }
  void AddStatusLine(const std::string& text, int) override {
    if (text.starts_with("Extracting ")) ++extracting;
  }
  void OnRestoreDone(int value) override {
    ++ends;
    result = value;
  }
};

class RestoreRunEndTest : public test::RestoreRunTest {
 protected:
  void SetUp() override {
    RestoreRunTest::SetUp();
    tree_.SetRunCounter([this](int kind, int delta) { counted_[kind] += delta; });
    WriteTask("T");
    Run("T");
  }
  void ExpectLockFree() {
    EXPECT_EQ(LockTask("T", 1, 0), 1);
    UnlockTask("T", 1);
  }
  std::map<int, int> counted_;
};

}  // namespace

TEST_F(RestoreRunEndTest, BusyTaskIsToldOnceAndTheRunEndsRegisteredOnce) {
  std::promise<void> release;
  std::promise<void> held;
  std::thread owner([&] {
    LockTask("T", 1, 1);
    held.set_value();
    release.get_future().wait();
    UnlockTask("T", 1);
  });
  held.get_future().wait();
  prompter_->AnswerMessageBox(platform::IDOK, "Task 'T' is busy.  Please try later.");
  // The other holder lets go once the run was refused: the tree takes the task's lock as well.
  std::thread releaser([&] {
    hgtest::WaitUntil([&] { return prompter_->PendingAnswers() == 0; });
    release.set_value();
  });
  ExtractWizardData data;
  ToFolder(data, Windows("busy"), 1);
  data.sourceArchive = Windows("MyBackup\\T.zip");
  Restore(data, "T", "T");
  releaser.join();
  owner.join();
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  EXPECT_TRUE(test::TreeOf(Posix("busy")).empty());
  EXPECT_EQ(counted_[kRunRestore], 0) << "registered once, finished once";
  ExpectLockFree();
}

TEST_F(RestoreRunEndTest, CancelInTheWorkerEndsTheRunWithTheLockGiven) {
  for (const int singleCall : {1, 0}) {
    SCOPED_TRACE(singleCall);
    CancellingPage page;
    ExtractWizardData data;
    ToFolder(data, Windows("cancelled" + std::to_string(singleCall)), 1, singleCall);
    data.sourceArchive = Windows("MyBackup\\T.zip");
    data.statusPage = &page;
    Restore(data, "T", "T");
    EXPECT_EQ(page.ends.load(), 1);
    EXPECT_EQ(page.result.load(), 0);
    EXPECT_EQ(counted_[kRunRestore], 0);
    ExpectLockFree();
  }
}

// Skip at the code prompt before any worker starts is the run's cancel.
TEST_F(RestoreRunEndTest, CancelAtTheStartCodePromptEndsTheRunWithTheLockGiven) {
  WriteTask("E", test::Changed([](CTaskJob& job) {
              job.m_bEncrypt = 1;
              job.m_strCode = "sesame";
            }));
  Run("E");
  AnswerCode(kCodeSkipFile);
  CancellingPage page;
  ExtractWizardData data;
  ToFolder(data, Windows("skipped"), 1);
  data.sourceArchive = Windows("MyBackup\\E.zip");
  data.statusPage = &page;
  Restore(data, "E", "E");
  EXPECT_EQ(CodeAsked().size(), 1u);
  EXPECT_EQ(page.ends.load(), 1);
  EXPECT_EQ(page.result.load(), 0);
  EXPECT_TRUE(test::TreeOf(Posix("skipped")).empty());
  EXPECT_EQ(counted_[kRunRestore], 0) << "registered once, finished once";
  EXPECT_EQ(LockTask("E", 1, 0), 1);
  UnlockTask("E", 1);
}

TEST_F(RestoreRunEndTest, SourcesNoWorkerReadsEndWithTheirStatus) {
  // A listing of a type no reader makes, and a restore from a remote server.
  auto listing = std::shared_ptr<ArchiveListing>(new ArchiveListing, DeleteArchiveListing);
  listing->archivePath = Windows("MyBackup\\T.xyz");
  listing->archiveType = 42;
  CancellingPage page;
  ExtractWizardData data;
  ToFolder(data, Windows("other"), 1);
  data.currentListing = listing;
  data.statusPage = &page;
  Restore(data, "T", "T");
  EXPECT_EQ(page.ends.load(), 1);
  EXPECT_EQ(page.result.load(), 0);

  ToFolder(data, Windows("remote"), 1);
  data.sourceArchive = Windows("MyBackup\\T.zip");
  data.remoteKind = 1;
  data.taskScript = Windows("Scripts\\T.hgs");
  Restore(data, "T", "T");
  // The task holds no server login: the run ends without a download.
  EXPECT_NE(ProgramLog().find("Restore - T is done (not restored)."), std::string::npos);
  EXPECT_TRUE(test::TreeOf(Posix("remote")).empty());
  EXPECT_EQ(counted_[kRunRestore], 0);
  ExpectLockFree();
}

// The system state file goes back where its listing says; the tool that would restore it does
// not exist here, which the run says.
TEST_F(RestoreRunEndTest, SystemStateFileIsPutBackAndTheMissingToolReported) {
  hgtest::WriteFile(Posix("state.bkf"), "system state");
  ArchiveEntry place;
  SetEntryName(place, Windows("Restored\\SystemState.bkf").c_str());
  auto listing = std::shared_ptr<ArchiveListing>(new ArchiveListing, DeleteArchiveListing);
  SetListingEntries(*listing, StoreEntries(std::span<const ArchiveEntry>(&place, 1)), 1);
  ExtractWizardData data;
  data.Reset();
  data.restoreKind = 8;
  data.sourceArchive = Windows("state.bkf");
  data.currentListing = listing;
  Restore(data, "SystemState.bkf");
  EXPECT_EQ(hgtest::ReadFile(Posix("Restored/SystemState.bkf")), "system state");
  EXPECT_NE(ProgramLog().find("The system's backup tool is not available on this system"), std::string::npos);
}

TEST_F(RestoreRunEndTest, HeadlessRestoreProgramExitsZeroOnlyWhenItRestored) {
  const std::string program = hgtest::BinPath("hg_restore_request");
  EXPECT_EQ(hgtest::RunShell("'" + program + "' '" + Posix("MyBackup/T.zip") + "' '" + Posix("tool") + "' --flat"), 0);
  EXPECT_EQ(hgtest::ReadFile(Posix("tool/a.txt")), "hello\n");
  EXPECT_NE(hgtest::RunShell("'" + program + "' '" + Posix("MyBackup/none.zip") + "' '" + Posix("tool2") + "'"), 0);
  EXPECT_NE(hgtest::RunShell("'" + program + "' only-one-argument"), 0);
}

// The hold that tests kill a restore at comes where a power cut would hit: with part of a file,
// not all of it, on disk below the target. The thread that writes the file holds, not the one that
// reports progress, which a writer on another thread would leave to write the whole file.
TEST_F(RestoreRunEndTest, HeadlessRestoreProgramHoldsWithPartOfAFileOnDisk) {
  hgtest::WriteFile(Posix("held/big.bin"), hgtest::RandomBytes(3 << 20, 11));
  ASSERT_EQ(hgtest::RunShell("cd " + hgtest::ShellQuote(Posix("")) + " && zip -q -0 -r held.zip held"), 0);
  const std::string target = Posix("restored");
  const std::string fifo = Posix("holding");
  // Exit 0 when the program held with a file below the target open and holding some of big.bin's
  // bytes, not all.
  const std::string script =
      "mkfifo " + hgtest::ShellQuote(fifo) + " && { " + hgtest::ShellQuote(hgtest::BinPath("hg_restore_request")) + " " +
      hgtest::ShellQuote(Posix("held.zip")) + " " + hgtest::ShellQuote(target) + " --hold-mid-file >" +
      hgtest::ShellQuote(fifo) + " 2>&1 & pid=$!; } && timeout 60 grep -m1 -q 'holding mid-file' <" +
      hgtest::ShellQuote(fifo) + "; found=1; for fd in /proc/$pid/fd/*; do case \"$(readlink \"$fd\")\" in " +
      hgtest::ShellQuote(target) + "/*) size=$(stat -L -c %s \"$fd\"); [ \"$size\" -gt 0 ] && [ \"$size\" -lt " +
      std::to_string(3 << 20) + " ] && found=0;; esac; done; " +
      "kill -9 $pid; wait $pid; rm -f " + hgtest::ShellQuote(fifo) + "; exit $found";
  EXPECT_EQ(hgtest::RunShell(script), 0) << "held with part of big.bin on disk";
  EXPECT_FALSE(std::filesystem::exists(target + "/held/big.bin")) << "nothing under the name after the kill";
}

TEST(OverwriteDialogTexts, SizesKeepEveryDigitWithThousandsSeparators) {
  struct Case {
    double number;
    int decimals;
    const char* text;
  };
  const Case cases[] = {{0, 0, "0"},          {1234567, 0, "1,234,567"}, {-1234.5, 1, "-1,234.5"},
                        {0.25, 2, "0.25"},    {999, 0, "999"},           {1000, 0, "1,000"},
                        {-0.0001, 2, "0.00"}, {12345.678, 2, "12,345.68"}};
  for (const Case& c : cases) EXPECT_EQ(FormatNumberWithCommas(c.number, c.decimals), c.text) << c.number;
  EXPECT_EQ(FormatNumberWithCommas(std::uint64_t{5000000000}), "5,000,000,000");
  EXPECT_EQ(FormatNumberWithCommas(std::uint64_t{18446744073709551615u}), "18,446,744,073,709,551,615");

  ArchiveEntry entry;
  entry.uncompressedSize = 5000000000;
  SetEntryTimeText(entry, " 3/07/2024 14:05:09");
  const OverwriteDialogTexts texts = MakeOverwriteDialogTexts("C:\\nowhere\\x.bin", entry);
  EXPECT_EQ(texts.question, "The file '/nowhere/x.bin' already exists.");
  EXPECT_EQ(texts.entrySize, "5,000,000,000 bytes");
  EXPECT_TRUE(texts.entryDate.starts_with("modified on ")) << texts.entryDate;
  EXPECT_TRUE(texts.existingSize.empty());
}

}  // namespace harrowg9
