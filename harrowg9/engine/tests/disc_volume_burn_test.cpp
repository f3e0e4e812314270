// Volumes of a spanned archive burnt onto discs as the engine finishes them, on both back ends:
// each is checked on its disc by size and MD5 and then deleted.
#include <gtest/gtest.h>

#include <filesystem>

#include "backup_fixture.h"
#include "common/md5.h"
#include "emulated_disc_writer.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/disc/disc_front_end_queries.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/engine/disc_burn_stage.h"
#include "platform/base/path_map.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/media_types.h"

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
  for (const std::string& line : LogLines()) logged = logged || line.find("Failed to find E:\\Set\\set2") != std::string::npos;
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

INSTANTIATE_TEST_SUITE_P(BackEnds, DiscVolumeBurnTest, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "Server" : "Kit"; });

}  // namespace
}  // namespace harrowg9
