// Formatting drives through an emulated disk service on a private system bus: what is asked of
// the service, the user's authorization left possible, refusals passed on with the service's
// words, and drives that are never handed to it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "hgtest/disk_service_mock.h"
#include "hgtest/test_root.h"
#include "platform/base/drive_table.h"
#include "platform/base/last_error.h"
#include "platform/process/volume_format.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

// One emulated service serves the whole suite, so media added by one test stay known to the next.
// That is why the tests use different device names, and why each takes the recorded calls before
// it ends.
class VolumeFormat : public testing::Test {
 protected:
  static void SetUpTestSuite() { service_ = std::make_unique<hgtest::DiskServiceMock>(); }
  static void TearDownTestSuite() { service_.reset(); }
  void SetUp() override {
    // Skipping in SetUp also skips the test body, so the tests need not check the service
    // themselves.
    if (!service_->Ready()) GTEST_SKIP() << "the emulated disk service did not start";
  }

  // A drive of that type over a new folder holding one file.
  static char Drive(UINT type, std::string& folder) {
    // The folder goes back through the parameter, so the test can later see whether old.txt
    // survived.
    folder = hgtest::MakeTempDir("medium");
    hgtest::WriteFile(folder + "/old.txt", "old");
    return DeclareVirtualDrive({.folder = folder, .type = type});
  }

  static std::unique_ptr<hgtest::DiskServiceMock> service_;
};

std::unique_ptr<hgtest::DiskServiceMock> VolumeFormat::service_;

TEST_F(VolumeFormat, AMountedMediumIsUnmountedFormattedWithTypeAndLabelAndMountedAgain) {
  const struct {
    UINT type;
    bool quick;
    const char* format;
  } cases[] = {
      {DRIVE_REMOVABLE, true, "Format sdq1 vfat label=BACKUP erase= interactive=True"},
      {DRIVE_CDROM, false, "Format sdq2 vfat label=BACKUP erase=zero interactive=True"},
  };
  int medium = 0;
  for (const auto& c : cases) {
    std::string folder;
    const char letter = Drive(c.type, folder);
    // The names count up in table order, so sdq1 and sdq2 must agree with the expected Format
    // strings above.
    const std::string name = "sdq" + std::to_string(++medium);
    service_->AddMedium(name, folder);
    const VolumeFormatResult result = FormatDriveVolume(letter, {.fileSystem = "vfat", .label = "BACKUP", .quick = c.quick});
    EXPECT_EQ(result.outcome, VolumeFormatOutcome::kFormatted) << result.reason;
    // The whole sequence is compared, so an additional or misplaced call fails too. Taking the
    // calls also empties the record, which leaves the second round with just its own three.
    EXPECT_EQ(service_->TakeCalls(), (std::vector<std::string>{"Unmount " + name, c.format, "Mount " + name}));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(folder + "/old.txt"));
  }
}

TEST_F(VolumeFormat, RefusalsAndDrivesNotToFormatLeaveTheMediumAlone) {
  std::string stick;
  const char letter = Drive(DRIVE_REMOVABLE, stick);
  service_->AddMedium("sdr1", stick);
  service_->SetRefusing(true);
  VolumeFormatResult result = FormatDriveVolume(letter, {.label = "BACKUP"});
  // Switched off at once, so that the later refusals in this test can come only from the drive
  // checks.
  service_->SetRefusing(false);
  EXPECT_EQ(result.outcome, VolumeFormatOutcome::kRefused);
  EXPECT_EQ(result.reason, "Not authorized to perform operation");
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  std::string fixed;
  const char fixedLetter = Drive(DRIVE_FIXED, fixed);
  service_->AddMedium("sdr2", fixed);
  result = FormatDriveVolume(fixedLetter, {});
  EXPECT_EQ(result.outcome, VolumeFormatOutcome::kRefused);
  // The outcome is the same as for a missing authorization, and the last error tells the two
  // apart.
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);

  std::string unknown;
  // This drive is declared but never added to the service, so the search through the service's
  // objects ends without a match.
  result = FormatDriveVolume(Drive(DRIVE_REMOVABLE, unknown), {});
  EXPECT_EQ(result.outcome, VolumeFormatOutcome::kFailed);
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  EXPECT_EQ(result.reason, "The disk service knows no medium in this drive.");

  EXPECT_EQ(FormatDriveVolume('Q', {}).outcome, VolumeFormatOutcome::kFailed);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DRIVE);

  // The refused request leaves no entry either, so an empty record covers all the cases above.
  EXPECT_TRUE(service_->TakeCalls().empty());
  for (const std::string& folder : {stick, fixed, unknown}) EXPECT_TRUE(fs::exists(folder + "/old.txt")) << folder;
}

TEST(VolumeFormatWithoutService, UnderATestRootOnlyAPrivateBusIsAsked) {
  const std::string folder = hgtest::MakeTempDir("stick");
  const char letter = DeclareVirtualDrive({.folder = folder, .type = DRIVE_REMOVABLE});
  // With the variable gone, FormatDriveVolume stops under a test root before it opens a
  // connection, so the machine's own system bus is not asked.
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  const VolumeFormatResult result = FormatDriveVolume(letter, {});
  EXPECT_EQ(result.outcome, VolumeFormatOutcome::kNoService);
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);
}

}  // namespace
