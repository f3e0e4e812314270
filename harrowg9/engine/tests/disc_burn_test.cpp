// Backups whose target is a disc, run whole against an emulated recorder on both disc back ends:
// the archive is burnt, read back and cataloged from the disc, or the run ends with the status
// that says what went wrong.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "backup_run_fixture.h"
#include "emulated_disc_writer.h"
#include "common/md5.h"
#include "harrowg9/disc/disc_front_end_queries.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/engine/disc_burn_stage.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/media_types.h"
#include "records/archive_listing.h"

namespace harrowg9::test {
namespace {

constexpr char kDiscTarget[] = "\\Backups\\Disc.zip";

class DiscBurnTest : public BackupRunTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    BackupRunTest::SetUp();
    RegisterDiscWriterServer();
    ASSERT_EQ(platform::DeclareEmulatedRecorder({.letter = 'E'}, &recorder_), platform::kDiscOk);
    previousQueries_ = SetCurrentDiscQueries(std::make_shared<DiscFrontEndQueries>());
    WindowsMajorVersion = 6;
    UseDiscWriterServer = GetParam();
  }
  void TearDown() override {
    UseDiscWriterServer = 0;
    SetCurrentDiscQueries(previousQueries_);
    platform::RemoveEmulatedRecorder(recorder_);
    BackupRunTest::TearDown();
  }

  void Insert(const platform::EmulatedMedium& medium) {
    const std::string file = posixFolder_ + "/media" + std::to_string(++media_) + ".iso";
    ASSERT_EQ(platform::DeclareEmulatedMedium(file, medium), platform::kDiscOk);
    ASSERT_EQ(platform::InsertEmulatedMedium(recorder_, file), platform::kDiscOk);
  }

  void WriteDiscTask(const std::string& name, int verify, int md5) {
    WriteTask(name, Changed(
                        [&](CTaskJob& job) {
                          job.m_bDiscTarget = 1;
                          job.m_pCD->m_nVerify = verify;
                          job.m_pCD->m_bDiscMd5 = md5;
                          job.m_pCD->m_bEject = 0;
                        },
                        1, kDiscTarget));
  }

  static std::string OnDisc(const std::string& path) { return platform::ToPosixPath("E:" + path); }
  std::vector<std::string> StagedFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(posixFolder_ + "/Temp")) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
  }

  std::string recorder_;
  int media_ = 0;
  std::shared_ptr<DiscQueries> previousQueries_;
};

TEST_P(DiscBurnTest, ZipArchiveIsBurntCheckedAndCatalogedFromTheDisc) {
  Insert({.type = platform::kMediaDvdPlusRw});
  WriteDiscTask("Disc", 2, 1);
  Run("Disc");
  const std::string onDisc = OnDisc(kDiscTarget);
  ASSERT_TRUE(std::filesystem::exists(onDisc)) << TaskLog("Disc");
  EXPECT_EQ(std::system(("unzip -tq '" + onDisc + "' >/dev/null 2>&1").c_str()), 0);
  const std::vector<HistoryRecord> journal = Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].status, kHistoryStatusDone) << TaskLog("Disc");
  EXPECT_EQ(journal[0].targetPath.substr(0, 2), "E:");
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  EXPECT_TRUE(StagedFiles().empty()) << "the local archive stays";
  EXPECT_NE(TaskLog("Disc").find("Start to burn files"), std::string::npos);
  EXPECT_NE(LastTaskLogLine("Disc").find("Backed up successfully"), std::string::npos) << LastTaskLogLine("Disc");
  // The catalog names the archive on the disc, with the MD5 taken before the burn.
  ArchiveListing listing;
  ASSERT_NE(ReadZif(MakeBackupSetFilePath("Disc", "Disc.zif"), listing, false, true, true), nullptr);
  EXPECT_EQ(listing.archivePath, std::string("E:") + kDiscTarget);
  EXPECT_EQ(listing.entryCount, 2);
  delete listing.entryBlock;
  delete listing.blockA;
  delete listing.blockC;
  delete listing.blockE;
}

// A burn that cannot be done never reads as a backup: the local archive stays for the user.
TEST_P(DiscBurnTest, FailedBurnsEndAsBurnFailed) {
  const struct {
    const char* what;
    platform::EmulatedMedium medium;
  } cases[] = {
      {"write-protected", {.type = platform::kMediaDvdPlusR, .writeProtected = true}},
      {"too small", {.type = platform::kMediaCdR, .capacitySectors = 20}},
  };
  int run = 0;
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    Insert(each.medium);
    const std::string name = "Fail" + std::to_string(++run);
    WriteDiscTask(name, 1, 0);
    ResetRunExitStatus();
    Run(name);
    const std::vector<HistoryRecord> journal = Journal();
    ASSERT_EQ(journal.size(), static_cast<std::size_t>(run));
    EXPECT_EQ(journal.back().status, kHistoryStatusBurnFailed) << TaskLog(name);
    EXPECT_EQ(WorstRunExitStatus(), kExitRunFailed);
    EXPECT_NE(LastTaskLogLine(name).find("Burn operation failed."), std::string::npos) << LastTaskLogLine(name);
    EXPECT_FALSE(StagedFiles().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(BackEnds, DiscBurnTest, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "Server" : "Kit"; });

TEST_F(BackupRunTest, DiscTargetWithoutWriterFails) {
  WriteTask("NoWriter", Changed([](CTaskJob& job) { job.m_bDiscTarget = 1; }, 1, kDiscTarget));
  Run("NoWriter");
  EXPECT_EQ(Journal().at(0).status, kHistoryStatusFailed);
  EXPECT_EQ(WorstRunExitStatus(), kExitRunFailed);
  EXPECT_EQ(RunFailureFlag, 1);
}

TEST(DiscFileDigestTest, DigestOfFilesOnly) {
  const std::string folder = hgtest::MakeTempDir("md5");
  hgtest::WriteFile(folder + "/empty", "");
  hgtest::WriteFile(folder + "/abc", "abc");
  std::string text = "kept";
  ComputeFileMd5Text(folder + "/empty", text);
  ComputeFileMd5Text(folder + "/missing", text);
  EXPECT_EQ(text, "kept");
  ComputeFileMd5Text(folder + "/abc", text);
  EXPECT_EQ(text, "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(DiscPathOfTarget("X:\\a\\b.zip"), "\\a\\b.zip");
  EXPECT_EQ(DiscPathOfTarget("b.zip"), "\\b.zip");
}

}  // namespace
}  // namespace harrowg9::test
