// Volumes of a set spanned onto a CD/DVD drive used as a removable medium: each one the engine
// reports is copied onto a disc of its own under the archive's name, labelled, and the disc
// ejected; a silent run with too small a disc stops.
#include "harrowg9/engine/zip_volume_callback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <variant>

#include "backup_fixture.h"
#include "common/drives.h"
#include "platform/base/drive_table.h"
#include "zipengine/zip_command.h"

namespace harrowg9 {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

class RemovableDiscVolumesTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    std::filesystem::create_directories(Posix("cd"));
    drive_ = platform::DeclareVirtualDrive({.folder = Posix("cd"), .type = platform::DRIVE_CDROM, .freeBytes = 100 * kMiB});
    ASSERT_NE(drive_, 0);
    job_.m_run.removableDiscTarget = 1;
    job_.m_run.targetDrive = drive_;
    job_.m_run.finalTarget = std::string(1, drive_) + ":\\set.zip";
    job_.m_strTargetPath = Windows("work\\set.zip");
    job_.m_strVolumeLabel = "HGM";
  }
  int VolumeWritten(const std::string& volume) {
    char name[zipengine::kMessageTextSize] = {};
    char caption[zipengine::kMessageTextSize] = {};
    std::strcpy(name, volume.c_str());
    return ZipVolumeCallback(zipengine::kMessageVolumeWritten, 0, 1, 2, name, caption, &job_);
  }
  char drive_ = 0;
};

TEST_F(RemovableDiscVolumesTest, EachVolumeGoesOntoADiscOfItsOwn) {
  MakeFile("work/set.z01", std::string(1000, '1'));
  EXPECT_EQ(VolumeWritten(Windows("work\\set.z01")), 1);
  EXPECT_EQ(context_.runError.load(), 0);
  EXPECT_EQ(hgtest::ReadFile(Posix("cd/set.zip")), std::string(1000, '1'));
  EXPECT_FALSE(std::filesystem::exists(Posix("work/set.z01")));
  EXPECT_EQ(GetDriveVolumeLabel(drive_), "HGM 001");
  EXPECT_EQ(platform::FindDrive(drive_)->ejectRequests, 1u);

  // The archive itself is the last volume; the user is asked for the next disc.
  MakeFile("work/set.zip", std::string(500, '2'));
  prompter_->AnswerMessageBox(platform::IDOK, "Please insert disk 2.");
  EXPECT_EQ(VolumeWritten(Windows("work\\set.zip")), 1);
  EXPECT_EQ(hgtest::ReadFile(Posix("cd/set.zip")), std::string(500, '2'));
  EXPECT_EQ(GetDriveVolumeLabel(drive_), "HGM 002");
  EXPECT_EQ(job_.m_run.volumeCount, 2u);
}

TEST_F(RemovableDiscVolumesTest, SilentRunStopsOnADiscTooSmall) {
  job_.m_bNoMessages = 1;
  platform::UpdateDrive(drive_, [](platform::DriveEntry& entry) { entry.freeBytes = 50 * kMiB + 10; });
  MakeFile("work/set.z01", std::string(1000, '1'));
  EXPECT_EQ(VolumeWritten(Windows("work\\set.z01")), 1);
  EXPECT_EQ(context_.runError.load(), 1);
  EXPECT_FALSE(std::filesystem::exists(Posix("cd/set.zip")));
  EXPECT_TRUE(LogLines().back().starts_with("--- Harrowgleam Backup Completed - There is not enough space on the disc."));
}

TEST_F(RemovableDiscVolumesTest, OtherTargetsLeaveVolumesToTheEngine) {
  job_.m_run.removableDiscTarget = 0;
  MakeFile("work/set.z01", "1");
  EXPECT_EQ(VolumeWritten(Windows("work\\set.z01")), 1);
  EXPECT_TRUE(std::filesystem::exists(Posix("work/set.z01")));
  EXPECT_EQ(job_.m_run.volumeCount, 0u);
}

// A disk that is not the first of the set: a disc target asks through the insert-disc prompt,
// any other target through a box; either answer goes back to the engine unchanged.
TEST_F(RemovableDiscVolumesTest, NotTheFirstDiskAsksByTheKindOfTarget) {
  char name[zipengine::kMessageTextSize] = {};
  char caption[zipengine::kMessageTextSize] = {};
  constexpr std::uint32_t kNotFirstDisk = 10;
  job_.m_bDiscTarget = 1;
  prompter_->AnswerTaskDialog({platform::IDOK, 0, false}, "not the first disk of the disc-spanning set");
  EXPECT_EQ(ZipVolumeCallback(kNotFirstDisk, 0, 0, 0, name, caption, &job_), platform::IDOK);
  EXPECT_TRUE(std::holds_alternative<platform::TaskDialogRequest>(prompter_->Asked().back().request));

  job_.m_bDiscTarget = 0;
  prompter_->AnswerMessageBox(platform::IDCANCEL, "not the first disk of the disc-spanning set");
  EXPECT_EQ(ZipVolumeCallback(kNotFirstDisk, 0, 0, 0, name, caption, &job_), platform::IDCANCEL);
}

}  // namespace
}  // namespace harrowg9
