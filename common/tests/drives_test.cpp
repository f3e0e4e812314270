/*
 * Checks the drive helpers against virtual drives, so the results don't depend on the machine's
 * real disks. The fixture declares four drives and a share before each test and removes them
 * afterwards; each drive is backed by its own temporary folder. The tests then cover the kind of
 * drive behind a path, the choice of a backup drive, labels and letters, and ejecting.
 */
#include "common/drives.h"

#include <gtest/gtest.h>

#include "hgtest/test_root.h"
#include "platform/base/drive_table.h"

namespace {

constexpr platform::ULONGLONG kGigabyte = 1ULL << 30;

// A fixed internal disk, a fixed USB disk, a USB stick, a CD drive and a network share.
class DrivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Declare('P', {.type = platform::DRIVE_FIXED, .label = "Data", .freeBytes = 100 * kGigabyte,
                  .bus = platform::BusTypeSata});
    // Declared as fixed but on the USB bus: this is the drive on which the plain drive type and
    // the USB-aware answers differ.
    Declare('U', {.type = platform::DRIVE_FIXED, .label = "HGM 3", .freeBytes = 10 * kGigabyte,
                  .bus = platform::BusTypeUsb});
    // Has the most free space of all, so a choice made by space alone would pick it.
    Declare('R', {.type = platform::DRIVE_REMOVABLE, .label = "STICK", .freeBytes = 500 * kGigabyte});
    Declare('S', {.type = platform::DRIVE_CDROM, .label = "DISC"});
    ASSERT_TRUE(platform::DeclareVirtualShare("\\\\nas\\backup", {.folder = hgtest::MakeTempDir("share")}));
  }
  void TearDown() override {
    for (char letter : std::string("PURS")) platform::RemoveVirtualDrive(letter);
    platform::RemoveVirtualShare("\\\\nas\\backup");
  }
  void Declare(char letter, platform::VirtualDrive drive) {
    drive.folder = hgtest::MakeTempDir(std::string(1, letter));
    // A failed assertion returns from Declare only, so SetUp goes on to the next drive; the
    // recorded failure then keeps gtest from running the test body.
    ASSERT_EQ(platform::DeclareVirtualDrive(drive, letter), letter);
  }
};

// A path counts when its letter and colon are followed by nothing or by a backslash, so "R" and
// "R:x" have no kind, and the letter's case does not matter. U: is both a fixed and a USB drive
// here, while the share is none of the four, not even a network drive.
TEST_F(DrivesTest, DrivePathKinds) {
  const struct {
    const char* path;
    bool removable, cd, fixedOrNetwork, removableOrUsb;
  } cases[] = {
      {"R:", true, false, false, true},           {"r:\\backup\\x", true, false, false, true},
      {"S:\\", false, true, false, false},        {"P:\\a", false, false, true, false},
      {"U:\\a", false, false, true, true},        {"R", false, false, false, false},
      {"R:x", false, false, false, false},        {"\\\\nas\\backup", false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsRemovableDrivePath(c.path), c.removable) << c.path;
    EXPECT_EQ(IsCdDrivePath(c.path), c.cd) << c.path;
    EXPECT_EQ(IsFixedOrNetworkDrivePath(c.path), c.fixedOrNetwork) << c.path;
    EXPECT_EQ(IsRemovableOrUsbDrivePath(c.path), c.removableOrUsb) << c.path;
  }
  EXPECT_EQ(GetDriveTypeUsbAware("U:\\"), platform::DRIVE_REMOVABLE);
  EXPECT_EQ(GetDriveTypeUsbAware("P:\\"), platform::DRIVE_FIXED);
}

TEST_F(DrivesTest, ClassifiesOneKindPerPath) {
  // Joins the letters of all the flags that are set, so a path given two kinds at once would fail
  // the comparison. That is why U: must give "u" alone and not "fu".
  const auto flags = [](std::string_view path) {
    const PathDriveKind kind = ClassifyPathDrive(path);
    return std::string() + (kind.fixed ? "f" : "") + (kind.usb ? "u" : "") + (kind.removable ? "r" : "") +
           (kind.cd ? "c" : "") + (kind.network ? "n" : "");
  };
  EXPECT_EQ(flags("\\\\nas"), "n");
  EXPECT_EQ(flags("\\\\nas\\backup"), "n");
  // Only a server or a share itself is classed as network; a folder below the share gets no kind.
  EXPECT_EQ(flags("\\\\nas\\backup\\sets"), "");
  EXPECT_EQ(flags("P:\\x"), "f");
  EXPECT_EQ(flags("U:\\x"), "u");
  EXPECT_EQ(flags("R:\\x"), "r");
  EXPECT_EQ(flags("S:\\x"), "c");
  EXPECT_EQ(flags("Y:\\x"), "");
  EXPECT_TRUE(NewZipCallbackContext(0, "S:\\set.zip")->archiveOnCd);
  EXPECT_EQ(NewZipCallbackContext(0, "S:\\set.zip")->archiveDrive, 'S');
  // The drive letter is stored in upper case, however the path spells it.
  EXPECT_EQ(NewZipCallbackContext(0, "s:\\set.zip")->archiveDrive, 'S');
  EXPECT_FALSE(NewZipCallbackContext(0, "P:\\set.zip")->archiveOnCd);
}

TEST_F(DrivesTest, DefaultBackupDrivePrefersUsbDisks) {
  // The USB disk with 10 GB free wins over the internal one with 100 GB; sticks are not disks.
  EXPECT_EQ(ChooseDefaultBackupDrive(), 'U');
  EXPECT_EQ(UsbFixedDriveLetters(), "U");
  EXPECT_EQ(GetDriveFreeSpace('U'), 10 * kGigabyte);
  EXPECT_EQ(GetDriveFreeSpace('Y'), 0u);
  // With the USB disk gone the choice falls back to an internal disk, which may also be a C: that
  // this fixture did not declare.
  platform::RemoveVirtualDrive('U');
  const char fixed = ChooseDefaultBackupDrive();
  EXPECT_NE(fixed, 'U');
  EXPECT_TRUE(fixed == 'P' || fixed == 'C') << fixed;
  EXPECT_EQ(UsbFixedDriveLetters(), "");
}

TEST_F(DrivesTest, LabelsAndLetters) {
  // The name is looked up without its number and without regard to case: "hgm" finds the label
  // "HGM 3", but the full label does not. A result of GetDriveVolumeLabel therefore can't simply
  // be passed back in here.
  EXPECT_EQ(FindDriveByVolumeLabel("hgm"), 'U');
  EXPECT_EQ(FindDriveByVolumeLabel("HGM 3"), kNoDrive);
  EXPECT_EQ(FindDriveByVolumeLabel("stick"), 'R');
  EXPECT_EQ(FindDriveByVolumeLabel("STICK 1"), kNoDrive);
  EXPECT_EQ(GetDriveVolumeLabel('U'), "HGM 3");
  EXPECT_EQ(GetDriveVolumeLabel('Y'), "");
  EXPECT_EQ(DriveLetterFromDevicePath("\\\\?\\U:\\"), 'U');
  // The letter is well formed, but no such drive exists, so none is returned.
  EXPECT_EQ(DriveLetterFromDevicePath("Y:"), kNoDrive);
  EXPECT_EQ(DriveLetterFromMask(0), kNoDrive);
  // Bits 2 and 4 stand for C and E; the lowest one set wins.
  EXPECT_EQ(DriveLetterFromMask(0b10100), 'C');
  EXPECT_EQ(DriveLetterFromMask(1u << 25), 'Z');
}

TEST_F(DrivesTest, EjectReachesTheDriveAndReportsFailure) {
  // True ejects and false loads, as the two counters below confirm with one request each.
  EXPECT_EQ(EjectOrLoadMedia('S', true), 1);
  EXPECT_EQ(EjectOrLoadMedia('s', false), 1);
  const auto drive = platform::FindDrive('S');
  ASSERT_TRUE(drive);
  EXPECT_EQ(drive->ejectRequests, 1u);
  EXPECT_EQ(drive->loadRequests, 1u);
  EXPECT_EQ(EjectOrLoadMedia('Y', true), 0);
}

}  // namespace
