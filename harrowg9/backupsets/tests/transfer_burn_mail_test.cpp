// A backup set burnt onto an emulated recorder's disc, and handed to the mail composer.
#include <filesystem>

#include "harrowg9/backupsets/tests/catalog_command_fixture.h"
#include "harrowg9/backupsets/transfer_backup_set.h"
#include "harrowg9/backupsets/volume_dialog.h"
#include "harrowg9/dialogs/settings_store.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/disc/disc_front_end_queries.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/engine/mapi_mailer.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/media_types.h"

namespace harrowg9::test {
namespace {

// Runs a real backup task, then passes its catalog and task items to TransferBackupSet in burn or
// mail mode and checks the files that arrive. For burning, the fixture declares a recorder as
// drive E, swaps in disc queries for it and inserts a blank image; the tests then list that image
// with xorriso. Erase is tried on a disc that a burn has just filled. Mail goes to a registered
// callback that records the paths it is given. Answers to message boxes are queued before the call
// that asks the questions.
class TransferBurnTest : public CatalogCommandTest {
 protected:
  void SetUp() override {
    CatalogCommandTest::SetUp();
    // A skip returns from SetUp at once, leaving recorder_ empty and previousQueries_ null.
    // TearDown still runs after that, so it tests both before using them.
    if (!hgtest::HaveProgram("xorriso")) GTEST_SKIP() << "no xorriso";
    ASSERT_EQ(platform::DeclareEmulatedRecorder({.letter = 'E'}, &recorder_), platform::kDiscOk);
    previousQueries_ = SetCurrentDiscQueries(std::make_shared<DiscFrontEndQueries>());
  }
  void TearDown() override {
    if (previousQueries_) SetCurrentDiscQueries(previousQueries_);
    if (!recorder_.empty()) platform::RemoveEmulatedRecorder(recorder_);
    CatalogCommandTest::TearDown();
  }
  // A blank disc in the recorder, kept in the image `name`.
  std::string InsertBlankDisc(const std::string& name) {
    const std::string medium = posixFolder_ + "/" + name;
    EXPECT_EQ(platform::DeclareEmulatedMedium(medium, {.type = platform::kMediaDvdPlusRw}), platform::kDiscOk);
    EXPECT_EQ(platform::InsertEmulatedMedium(recorder_, medium), platform::kDiscOk);
    return medium;
  }
  // The files of the disc image, as xorriso lists them.
  static std::string DiscFiles(const std::string& medium) {
    // The tr strips the quotes that xorriso prints around each path, and the sort fixes the order,
    // so a whole listing can be compared with one string.
    return hgtest::ShellOutput("xorriso -indev " + hgtest::ShellQuote(medium) +
                               " -find / -type f 2>/dev/null | tr -d \"'\" | sort");
  }

  std::string recorder_;
  std::shared_ptr<DiscQueries> previousQueries_;
};

TEST_F(TransferBurnTest, APlainCopySetIsBurntFlatOrWithItsFolders) {
  WriteTask("Docs", Changed([](CTaskJob& job) { job.m_nArchiveFormat = 2; }, 1, Windows("Copies")));
  Run("Docs");
  const HTREEITEM task = TaskItem("Docs");
  const HTREEITEM catalog = CatalogItem("Docs", "Docs.zif");

  const std::string flat = InsertBlankDisc("flat.iso");
  // Answering No drops the folders: the source's sub/b.bin must land in the root of the disc
  // beside a.txt.
  prompter_->AnswerMessageBox(platform::IDNO, "Do you want to keep the folder structure?");
  prompter_->AnswerMessageBox(platform::IDOK, "Burn backup done.");
  TransferBackupSet(tree_, 0, catalog, task, TransferMode::kBurn);
  EXPECT_EQ(DiscFiles(flat), "/a.txt\n/b.bin\n") << TaskLog("Docs");
  EXPECT_NE(LastTaskLogLine("Docs").find("--- Harrowgleam Burn Backup Completed - Docs --- "), std::string::npos);

  // A second image under another name gives the next burn an empty disc, so nothing from the flat
  // burn can show up in its listing.
  const std::string kept = InsertBlankDisc("kept.iso");
  prompter_->AnswerMessageBox(platform::IDYES, "Do you want to keep the folder structure?");
  prompter_->AnswerMessageBox(platform::IDOK, "Burn backup done.");
  TransferBackupSet(tree_, 0, catalog, task, TransferMode::kBurn);
  // Each file keeps its folders below the drive.
  std::string listed = DiscFiles(kept);
  // The search matches the end of a path, so it holds whatever folders the burn puts in front of
  // a.txt.
  EXPECT_NE(listed.find("/a.txt\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find("/sub/b.bin\n"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("\n/a.txt\n"), std::string::npos) << listed;
}

// Prepare Backup's Erase on the disc the burn wrote: done is said only once the disc is blank.
TEST_F(TransferBurnTest, EraseBlanksTheBurntDisc) {
  WriteTask("Docs");
  Run("Docs");
  const std::string disc = InsertBlankDisc("disc.iso");
  prompter_->AnswerMessageBox(platform::IDNO, "Do you want to keep the folder structure?");
  prompter_->AnswerMessageBox(platform::IDOK, "Burn backup done.");
  TransferBackupSet(tree_, 0, CatalogItem("Docs", "Docs.zif"), TaskItem("Docs"), TransferMode::kBurn);
  // Asserted first, because an empty listing after the erase proves something only if the disc
  // held the archive before it.
  ASSERT_EQ(DiscFiles(disc), "/Docs.zip\n");

  VolumeTask task;
  task.disc = true;
  task.target = "E:\\Backups\\Docs.zip";
  VolumeDlgLogic logic(task, {});
  // Reads the state of the drive before Erase is pressed, as in the other tests of this logic.
  logic.RefreshDriveState(0);
  prompter_->AnswerMessageBox(platform::IDYES, "Are you sure you want to erase contents of \"E:\"?");
  prompter_->AnswerMessageBox(platform::IDOK, "Erase operation completed.");
  logic.OnErase(0);
  EXPECT_EQ(DiscFiles(disc), "");
}

// What the composer was handed.
std::vector<std::string> composed;
// Copies the paths into the global list, since the hook is a plain function and has no test object
// to write to.
bool RecordComposed(const std::vector<std::string>& posixPaths) {
  composed = posixPaths;
  return true;
}

TEST_F(CatalogCommandTest, MailHandsTheSetsFilesToTheComposer) {
  WriteTask("Docs", Changed([](CTaskJob& job) { job.m_nArchiveFormat = 2; }, 1, Windows("Copies")));
  Run("Docs");
  ASSERT_TRUE(WriteSettingText(settings::kSmtpServer, "127.0.0.1"));
  composed.clear();
  RegisterComposeMailWindow(RecordComposed);
  TransferBackupSet(tree_, 0, CatalogItem("Docs", "Docs.zif"), TaskItem("Docs"), TransferMode::kMail);
  // Unregisters the recorder so that a later test does not reach it.
  RegisterComposeMailWindow(nullptr);
  // Fatal on purpose, as the lines below index both elements.
  ASSERT_EQ(composed.size(), 2u);
  // The composer may be given the files in either order; sorting puts a.txt ahead of b.bin for the
  // content checks.
  std::sort(composed.begin(), composed.end());
  EXPECT_EQ(hgtest::ReadFile(composed[0]), "hello\n");
  EXPECT_EQ(hgtest::ReadFile(composed[1]), std::string(70000, 'b'));
  EXPECT_NE(LastTaskLogLine("Docs").find("--- Harrowgleam Send Backup Completed - Docs --- "), std::string::npos);
}

}  // namespace
}  // namespace harrowg9::test
