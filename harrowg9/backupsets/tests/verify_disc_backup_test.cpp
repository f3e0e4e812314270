// Verify CD/DVD Backup on a backup a real run wrote, with the digests a disc run keeps.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "common/md5.h"
#include "harrowg9/backupsets/tests/catalog_command_fixture.h"
#include "harrowg9/backupsets/verify_disc_backup.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/disc/disc_front_end_queries.h"
#include "harrowg9/disc/disc_queries.h"
#include "platform/base/path_map.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/media_types.h"

namespace harrowg9::test {
namespace {

// Verifies disc backups against the MD5 digests kept in their catalogs. Most tests avoid burning:
// they run an ordinary backup, rewrite the task as a disc task, and put digests made with md5sum
// into blockC of the catalog, after which the tree is reloaded so that Verify sees the result. One
// fixture does burn to an emulated disc, and its test then flips a bit in the burnt archive. The
// outcome is read from the message boxes queued beforehand and from the task log.
class VerifyDiscBackupTest : public CatalogCommandTest {
 protected:
  void Verify(const std::string& task) {
    VerifyDiscBackupOffline(tree_, 0, CatalogItem(task, task + ".zif"), TaskItem(task));
  }
  // The task as a disc task that keeps digests; its catalog keeps `digests`.
  void MakeDiscTask(const std::string& task, const std::vector<std::string>& digests, int md5 = 1) {
    // The setting is separate from the digests in the catalog; a caller passes 0 to have digests
    // present but the option off.
    ASSERT_TRUE(WriteSetting(settings::kMD5, md5));
    // Rewrites the script of a task that has already run, so its catalog and archive stay as that
    // run left them.
    WriteTask(task, Changed([](CTaskJob& job) { job.m_bDiscTarget = 1; }));
    ArchiveListing* listing = LoadZifListing(MakeBackupSetFilePath(task, task + ".zif"), false, true);
    ASSERT_NE(listing, nullptr);
    // The listing owns this block through a raw pointer, so the old one is freed before it is
    // replaced.
    delete listing->blockC;
    listing->blockC = new ListingBlock();
    for (const std::string& digest : digests) {
      const TZ_MD5 record = MakeStoredDigest(digest);
      // Records are stored as raw bytes one after another, so three digests fill three times the
      // size of TZ_MD5.
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
      listing->blockC->insert(listing->blockC->end(), bytes, bytes + sizeof record);
    }
    // The size is kept in a field apart from the block and has to be brought into line before the
    // catalog is written.
    listing->blockCSize = static_cast<std::uint32_t>(listing->blockC->size());
    ASSERT_EQ(WriteZif(listing->catalogPath, *listing, listing->addOn, false, nullptr), 1);
    DeleteArchiveListing(listing);
    // Reloads the tasks from disk, as the tree was filled before the script and the catalog were
    // changed here.
    tree_.LoadAllTasks();
  }
  std::string Md5sum(const std::string& path) const {
    // Takes an absolute POSIX path as it is and any other as relative to the test's folder. The
    // digest is the first 32 characters that md5sum prints.
    std::string digest = hgtest::ShellOutput("md5sum " + hgtest::ShellQuote(path.front() == '/' ? path : Posix(path)) + " | cut -c1-32");
    digest.erase(std::remove(digest.begin(), digest.end(), '\n'), digest.end());
    // md5sum prints lower-case hex digits, which are turned into upper case here. The unsigned
    // char parameter keeps toupper within the range it is defined for.
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return std::toupper(c); });
    return digest;
  }
};

TEST_F(VerifyDiscBackupTest, EachDiscIsAskedForInTurnAndAMatchingBackupIsDone) {
  WriteTask("Docs");
  Run("Docs");
  const std::string digest = Md5sum("MyBackup/Docs.zip");
  // Guards against a failed md5sum, whose empty output would otherwise be stored as a digest.
  ASSERT_EQ(digest.size(), 32u);
  // Three copies of one digest stand for three discs. The same archive answers for each of them,
  // so each disc matches.
  MakeDiscTask("Docs", {digest, digest, digest});
  for (const char* question : {"insert disk 1 of 3", "insert disk 2 of 3", "insert disk 3 of 3"})
    prompter_->AnswerMessageBox(platform::IDOK, question);
  prompter_->AnswerMessageBox(platform::IDOK, "Verify done.");
  Verify("Docs");
  EXPECT_NE(LastTaskLogLine("Docs").find("--- Harrowgleam Verify Backup Completed - Docs --- "), std::string::npos);
}

// A disc task that keeps digests, burnt by a real run to an emulated recorder's disc.
class VerifyBurntDiscTest : public VerifyDiscBackupTest {
 protected:
  void SetUp() override {
    VerifyDiscBackupTest::SetUp();
    ASSERT_EQ(platform::DeclareEmulatedRecorder({.letter = 'E'}, &recorder_), platform::kDiscOk);
    // Installed after the recorder is declared, and the former queries are kept for TearDown.
    previousQueries_ = SetCurrentDiscQueries(std::make_shared<DiscFrontEndQueries>());
    const std::string medium = posixFolder_ + "/medium.iso";
    ASSERT_EQ(platform::DeclareEmulatedMedium(medium, {.type = platform::kMediaDvdPlusRw}), platform::kDiscOk);
    ASSERT_EQ(platform::InsertEmulatedMedium(recorder_, medium), platform::kDiscOk);
  }
  void TearDown() override {
    // Puts the former queries back before the recorder they would ask about is removed.
    SetCurrentDiscQueries(previousQueries_);
    platform::RemoveEmulatedRecorder(recorder_);
    VerifyDiscBackupTest::TearDown();
  }

  std::string recorder_;
  std::shared_ptr<DiscQueries> previousQueries_;
};

TEST_F(VerifyBurntDiscTest, TheBurntArchiveVerifiesAndAFlippedByteOnTheDiscIsCaught) {
  // Set before the run this time, because the run itself has to compute the digest and keep it in
  // the catalog.
  ASSERT_TRUE(WriteSetting(settings::kMD5, 1));
  // The target has no drive letter; the check after the run shows that the catalog records it with
  // E: in front.
  WriteTask("Disc", Changed(
                        [](CTaskJob& job) {
                          job.m_bDiscTarget = 1;
                          job.m_pCD->m_nVerify = 2;
                          job.m_pCD->m_bDiscMd5 = 1;
                          // The disc has to stay in the recorder, since the test reads and changes
                          // the archive on it afterwards.
                          job.m_pCD->m_bEject = 0;
                        },
                        1, "\\Backups\\Disc.zip"));
  Run("Disc");
  // The host path of the burnt file, used to reach it directly and expected again in the failure
  // box and the log.
  const std::string onDisc = platform::ToPosixPath("E:\\Backups\\Disc.zip");
  ASSERT_TRUE(std::filesystem::exists(onDisc)) << TaskLog("Disc");
  ASSERT_EQ(CatalogArchivePath(MakeBackupSetFilePath("Disc", "Disc.zif")), "E:\\Backups\\Disc.zip");
  tree_.LoadAllTasks();
  // One archive on one disc, so there is a single request before the end box.
  prompter_->AnswerMessageBox(platform::IDOK, "insert disk 1 of 1");
  prompter_->AnswerMessageBox(platform::IDOK, "Verify done.");
  Verify("Disc");
  EXPECT_NE(LastTaskLogLine("Disc").find("--- Harrowgleam Verify Backup Completed - Disc --- "), std::string::npos);

  // md5sum sees the flipped file differ from the digest the run kept; Verify names it.
  const std::string burnt = Md5sum(onDisc);
  std::string bytes = hgtest::ReadFile(onDisc);
  // Flips the lowest bit of the middle byte. The length stays the same, so a comparison of sizes
  // would not notice.
  bytes[bytes.size() / 2] ^= 1;
  hgtest::WriteFile(onDisc, bytes);
  // Confirms that the change reached the disc, or the failure expected next would have no cause.
  ASSERT_NE(Md5sum(onDisc), burnt);
  // The disc is asked for again, then the mismatch is named, and last comes the count of files
  // that failed.
  prompter_->AnswerMessageBox(platform::IDOK, "insert disk 1 of 1");
  prompter_->AnswerMessageBox(platform::IDOK, "Failed to verify disc 1 of " + onDisc);
  prompter_->AnswerMessageBox(platform::IDOK, "1 file(s) did not match their digests");
  Verify("Disc");
  EXPECT_NE(TaskLog("Disc").find("MD5 mismatch: " + onDisc), std::string::npos) << TaskLog("Disc");
}

TEST_F(VerifyDiscBackupTest, ATaskWithoutADiscTargetOrDigestsIsRefused) {
  WriteTask("Docs");
  Run("Docs");
  // The first refusal: the task as written has no disc target, so digests do not come into it yet.
  prompter_->AnswerMessageBox(platform::IDOK, "The verify function is for CD/DVD only.");
  Verify("Docs");
  // Now the disc target and a digest are both present but the setting is 0, which leads to the
  // second refusal.
  MakeDiscTask("Docs", {Md5sum("MyBackup/Docs.zip")}, 0);
  prompter_->AnswerMessageBox(platform::IDOK, "You have to check off the option of generating MD5 digests");
  Verify("Docs");
}

TEST_F(VerifyDiscBackupTest, PlainCopiesAreComparedFileByFile) {
  // The run copies to an ordinary folder; the task is turned into a disc task only afterwards, so
  // no recorder is needed.
  WriteTask("Docs", Changed(
                        [](CTaskJob& job) {
                          job.m_nArchiveFormat = 2;
                          job.m_pFolder->m_nFolderNames = 2;
                        },
                        1, Windows("Copies")));
  Run("Docs");
  ASSERT_TRUE(WriteSetting(settings::kMD5, 1));
  WriteTask("Docs", Changed(
                        [](CTaskJob& job) {
                          job.m_nArchiveFormat = 2;
                          job.m_bDiscTarget = 1;
                        },
                        1, Windows("Copies")));
  const std::string catalog = MakeBackupSetFilePath("Docs", "Docs.zif");
  ArchiveListing* listing = LoadZifListing(catalog, false, true);
  ASSERT_NE(listing, nullptr);
  // One digest per entry, in entry order; a folder's is not looked at.
  delete listing->blockC;
  listing->blockC = new ListingBlock();
  std::string changed;
  for (const std::string& line : EntryLines(catalog)) {
    // An entry line starts with the name and a space, so the name is cut at the first space. This
    // works because the source names contain none.
    std::string name = line.substr(0, line.find(' '));
    // The catalog separates folders with backslashes, while the copies are opened through POSIX
    // paths.
    std::replace(name.begin(), name.end(), '\\', '/');
    // A folder still gets a record, because digests are matched to entries by position and a gap
    // would shift those that follow.
    const TZ_MD5 record = MakeStoredDigest(name.back() == '/' ? std::string(32, '0') : Md5sum("Copies/" + name));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    listing->blockC->insert(listing->blockC->end(), bytes, bytes + sizeof record);
    // Ends up as the last entry that is a file, which is the copy altered further down.
    if (name.back() != '/') changed = name;
  }
  listing->blockCSize = static_cast<std::uint32_t>(listing->blockC->size());
  ASSERT_EQ(WriteZif(catalog, *listing, listing->addOn, false, nullptr), 1);
  DeleteArchiveListing(listing);
  tree_.LoadAllTasks();
  prompter_->AnswerMessageBox(platform::IDOK, "Verify done.");
  Verify("Docs");

  // One copy changed: its question names it, and Cancel ends without the end box.
  hgtest::WriteFile(Posix("Copies/" + changed), "changed");
  // A single answer is queued: after Cancel neither another question nor the end box may appear.
  prompter_->AnswerMessageBox(platform::IDCANCEL, "Failed to verify");
  Verify("Docs");
  // Looks for the bare file name. If there is no slash, rfind gives npos, and adding 1 wraps to 0,
  // which keeps the whole name.
  EXPECT_NE(prompter_->Asked().back().summary.find(changed.substr(changed.rfind('/') + 1)), std::string::npos);
}

TEST_F(VerifyDiscBackupTest, FewerDigestsThanCopiesAreRefusedWithoutReadingPastThem) {
  WriteTask("Docs", Changed(
                        [](CTaskJob& job) {
                          job.m_nArchiveFormat = 2;
                          job.m_pFolder->m_nFolderNames = 2;
                        },
                        1, Windows("Copies")));
  Run("Docs");
  ASSERT_TRUE(WriteSetting(settings::kMD5, 1));
  WriteTask("Docs", Changed(
                        [](CTaskJob& job) {
                          job.m_nArchiveFormat = 2;
                          job.m_bDiscTarget = 1;
                        },
                        1, Windows("Copies")));
  ArchiveListing* listing = LoadZifListing(MakeBackupSetFilePath("Docs", "Docs.zif"), false, true);
  ASSERT_NE(listing, nullptr);
  // A correct digest for one copy, so the refusal comes from the number of digests and not from a
  // mismatch.
  const TZ_MD5 record = MakeStoredDigest(Md5sum("Copies/a.txt"));
  delete listing->blockC;
  // The block holds exactly one record, though the run copied a.txt and b.bin; reading a second
  // one would run past its end.
  listing->blockC = new ListingBlock(reinterpret_cast<const std::uint8_t*>(&record),
                                     reinterpret_cast<const std::uint8_t*>(&record) + sizeof record);
  listing->blockCSize = sizeof record;
  ASSERT_EQ(WriteZif(listing->catalogPath, *listing, listing->addOn, false, nullptr), 1);
  DeleteArchiveListing(listing);
  tree_.LoadAllTasks();
  prompter_->AnswerMessageBox(platform::IDOK, "Failed to verify the CD/DVD backup");
  Verify("Docs");
}

}  // namespace
}  // namespace harrowg9::test
