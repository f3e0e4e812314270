// Volumes of a spanned archive burnt onto discs as the engine finishes them, on both back ends:
// each is checked on its disc by size and MD5 and then deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "backup_fixture.h"
#include "common/md5.h"
#include "emulated_disc_writer.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/disc/disc_front_end_queries.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/engine/disc_burn_stage.h"
#include "harrowg9/engine/source_scan.h"
#include "harrowg9/engine/zip_command_setup.h"
#include "platform/base/path_map.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/media_types.h"
#include "platform/ui/scripted_prompter.h"
#include "zipengine/result_codes.h"

namespace harrowg9 {
namespace {

class DiscVolumeBurnTest : public BackupTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    test::RegisterDiscWriterServer();
    ASSERT_EQ(platform::DeclareEmulatedRecorder({.letter = 'E'}, &recorder_), platform::kDiscOk);
    previousQueries_ = SetCurrentDiscQueries(std::make_shared<DiscFrontEndQueries>());
    WindowsMajorVersion = 6;
    UseDiscWriterServer = GetParam();
    job_.m_bDiscTarget = 1;
    job_.m_bNoMessages = 1;
    job_.m_pCD->m_nVerify = 2;
    job_.m_pCD->m_bEject = 0;
    job_.m_run.history = std::make_unique<HistoryRecord>();
    job_.m_run.discArchivePath = "\\Set\\set.zip";
  }
  void TearDown() override {
    UseDiscWriterServer = 0;
    SetCurrentDiscQueries(previousQueries_);
    platform::RemoveEmulatedRecorder(recorder_);
    BackupTest::TearDown();
  }

  // A fresh CD-R in the drive, as the user swaps discs between volumes.
  void InsertBlankCd() {
    const std::string file = root_ + "/cd" + std::to_string(++media_) + ".iso";
    ASSERT_EQ(platform::DeclareEmulatedMedium(file, {.type = platform::kMediaCdR}), platform::kDiscOk);
    ASSERT_EQ(platform::InsertEmulatedMedium(recorder_, file), platform::kDiscOk);
  }

  // A finished volume: its MD5 joins the run's list as the engine's callback adds it.
  std::string Volume(const std::string& name, std::size_t size) {
    const std::string path = MakeFile("work/" + name, std::string(size, name.back()));
    cMD5 digest;
    job_.m_md5List.push_back(MakeStoredDigest(digest.FileDigestText(path)));
    job_.m_run.lastVolumeSize = size;
    return path;
  }

  std::string recorder_;
  int media_ = 0;
  std::shared_ptr<DiscQueries> previousQueries_;
};

TEST_P(DiscVolumeBurnTest, EachVolumeIsCheckedOnItsDiscAndDeleted) {
  InsertBlankCd();
  const std::string first = Volume("set1", 3000);
  ASSERT_EQ(BurnVolumeToDisc(job_, first), 1);
  const std::string onDisc = platform::ToPosixPath("E:\\Set\\set1");
  ASSERT_TRUE(std::filesystem::exists(onDisc));
  EXPECT_EQ(std::filesystem::file_size(onDisc), 3000u);
  EXPECT_FALSE(std::filesystem::exists(Posix("work/set1")));
  EXPECT_EQ(job_.m_run.history->status, kHistoryStatusNone);

  // The size recorded for the volume is not what the disc holds: the check fails.
  InsertBlankCd();
  const std::string second = Volume("set2", 2000);
  job_.m_run.lastVolumeSize = 2001;
  ASSERT_EQ(BurnVolumeToDisc(job_, second), 1);
  EXPECT_EQ(job_.m_run.history->status, kHistoryStatusVerifyFailed);
  bool logged = false;
  // The line names the volume on the disc in POSIX form (the disc's folder is the recorder's own).
  for (const std::string& line : LogLines())
    logged = logged || (line.starts_with("Failed to find /") && line.find("/Set/set2") != std::string::npos);
  EXPECT_TRUE(logged);
}

// A silent run whose volume cannot be burnt deletes the volume and stops the engine.
TEST_P(DiscVolumeBurnTest, VolumeThatCannotBeBurntStopsTheEngine) {
  const std::string file = root_ + "/protected.iso";
  ASSERT_EQ(platform::DeclareEmulatedMedium(file, {.type = platform::kMediaCdR, .writeProtected = true}), platform::kDiscOk);
  ASSERT_EQ(platform::InsertEmulatedMedium(recorder_, file), platform::kDiscOk);
  EXPECT_EQ(BurnVolumeToDisc(job_, Volume("set1", 1000)), 0);
  EXPECT_EQ(job_.m_run.history->status, kHistoryStatusBurnFailed);
  EXPECT_FALSE(std::filesystem::exists(Posix("work/set1")));
}

// The engine splits the archive at a small volume size: each finished volume is burnt onto the
// CD-R in the drive, found there with its size and MD5 and deleted, and the user swaps the disc
// when asked for the next one; the last volume stays for the run's own burn.
TEST_P(DiscVolumeBurnTest, TheEnginesVolumesGoOntoTheDiscsTheUserSwaps) {
  for (unsigned i = 0; i < 3; ++i) MakeFile("src/part" + std::to_string(i) + ".bin", hgtest::RandomBytes(3 << 20, i + 1));
  InsertBlankCd();
  auto swapper = std::make_shared<test::DiscSwapper>();
  std::vector<std::map<std::string, std::string>> discs;
  swapper->swap = [&] {
    discs.push_back(test::DiscFiles());
    InsertBlankCd();
  };
  const platform::ScopedPrompter scoped(swapper);
  swapper->AnswerMessageBox(platform::IDOK, "Please insert disk 2");
  swapper->AnswerMessageBox(platform::IDOK, "Please insert disk 3");

  job_.m_bNoMessages = 0;
  job_.m_pFolder->m_nFolderNames = 0;
  SetSources({Windows("src") + "\\*.*"});
  job_.m_strTargetPath = Windows("work\\set.zip");
  job_.m_run.spanFlag = job_.m_run.secondSpanFlag = 1;
  job_.m_run.volumeSettings.volumeSize = 4 << 20;
  context_.burnVolume = BurnVolumeToDisc;
  ASSERT_EQ(BuildBackupItemList(job_, 0, job_.m_run.log.get()), 1);
  zipengine::ZipCommand command;
  zipengine::InitZipCommand(command);
  auto naming = SetUpZipCommand(job_, context_, command);
  ASSERT_EQ(zipengine::dzip(&command), zipengine::kZipOk);

  EXPECT_EQ(swapper->PendingAnswers(), 0u);
  EXPECT_EQ(job_.m_run.volumeCount, 3u);
  EXPECT_EQ(job_.m_run.history->status, kHistoryStatusNone);
  ASSERT_EQ(discs.size(), 2u);
  ASSERT_EQ(job_.m_md5List.size(), 2u);
  for (std::size_t disc = 0; disc < discs.size(); ++disc) {
    SCOPED_TRACE(disc + 1);
    ASSERT_EQ(discs[disc].size(), 1u);
    const auto& [path, bytes] = *discs[disc].begin();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), "Set");
    const std::string burnt = Posix("burnt" + std::to_string(disc + 1));
    hgtest::WriteFile(burnt, bytes);
    cMD5 digest;
    EXPECT_STREQ(MakeStoredDigest(digest.FileDigestText(burnt)).text, job_.m_md5List[disc].text);
  }
  // Only the archive's last volume is left in the working folder, beside the engine's marker.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Posix("work"))) {
    if (entry.is_regular_file() && entry.path().filename() != kMarkerFileName) left.push_back(entry.path().filename());
  }
  EXPECT_EQ(left, std::vector<std::string>{"set.zip"});
}

INSTANTIATE_TEST_SUITE_P(BackEnds, DiscVolumeBurnTest, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "Server" : "Kit"; });

}  // namespace
}  // namespace harrowg9
