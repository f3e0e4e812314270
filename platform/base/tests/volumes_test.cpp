/*
 * Exercises the volume queries, label changes, eject requests and protected-path check against a
 * set of virtual drives rather than real hardware. The fixture declares the drives and one share
 * over temporary folders, so a path such as E:\sets resolves to a real directory the test can
 * create. Failing calls are judged by their return value and mostly by the last-error code too,
 * which has to be read before another call can replace it. Changes to labels and eject counters
 * are read back through FindDrive, not from the call that made them.
 */
#include "platform/base/volumes.h"

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/base/protected_paths.h"
#include "platform/base/state_root.h"
#include "virtual_drives.h"

#include <hgtest/test_root.h>

#include <filesystem>

#include <sys/statvfs.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// 10 * 2^20 = 10485760 bytes.
constexpr ULONGLONG kTenMegabytes = 10ull << 20;

// One virtual drive of every type, as a backup target test would set them up.
class VolumesTest : public VirtualDrivesTest {
 protected:
  // The base SetUp has to run first: it deletes the stored drive table, and would take the drives
  // declared below with it.
  void SetUp() override {
    VirtualDrivesTest::SetUp();
    const auto declare = [&](char letter, VirtualDrive drive) {
      drive.folder = hgtest::MakeTempDir(std::string(1, letter));
      folders[letter] = drive.folder;
      ASSERT_EQ(DeclareVirtualDrive(drive, letter), letter);
    };
    // Only E: declares a free-space figure; F: has none, so its sizes come from the file system
    // under its folder.
    declare('E', {.type = DRIVE_REMOVABLE, .label = "BACKUP 001", .serial = 0xCAFE0001,
                  .freeBytes = kTenMegabytes});
    declare('F', {.type = DRIVE_FIXED, .label = "Internal"});
    declare('G', {.type = DRIVE_CDROM, .label = "DISC_001"});
    declare('H', {.type = DRIVE_REMOTE});
    declare('R', {.type = DRIVE_RAMDISK});
    // Fixed like F: but on USB, so that the bus is tested apart from the drive type.
    declare('U', {.type = DRIVE_FIXED, .bus = BusTypeUsb});
    share = hgtest::MakeTempDir("share");
    ASSERT_TRUE(DeclareVirtualShare("\\\\nas\\backup", {.folder = share}));
  }
  // Host folder behind each declared letter, for tests that create directories there or compare
  // with statvfs.
  std::map<char, std::string> folders;
  std::string share;
};

TEST_F(VolumesTest, ListsPresentDrives) {
  // Bit 0 stands for A:, so C: is bit 2 (4) and E: bit 4 (16); the seven drives together give
  // 0x1200F4. C: is present without being declared.
  const DWORD expected = (1u << ('C' - 'A')) | (1u << ('E' - 'A')) | (1u << ('F' - 'A')) |
                         (1u << ('G' - 'A')) | (1u << ('H' - 'A')) | (1u << ('R' - 'A')) |
                         (1u << ('U' - 'A'));
  EXPECT_EQ(GetLogicalDrives(), expected);
  EXPECT_EQ(GetLogicalDriveStrings(),
            (std::vector<std::string>{"C:\\", "E:\\", "F:\\", "G:\\", "H:\\", "R:\\", "U:\\"}));
  RemoveVirtualDrive('G');
  EXPECT_EQ(GetLogicalDrives() & (1u << ('G' - 'A')), 0u);
}

TEST_F(VolumesTest, DriveTypeOfEachRoot) {
  // A root may be in lower case, lack its backslash or end in a forward slash. A folder below a
  // root, an undeclared share and an empty string are not roots.
  const struct {
    const char* root;
    UINT type;
  } cases[] = {
      {"C:\\", DRIVE_FIXED},     {"E:\\", DRIVE_REMOVABLE},     {"e:", DRIVE_REMOVABLE},
      {"F:/", DRIVE_FIXED},      {"G:\\", DRIVE_CDROM},         {"H:\\", DRIVE_REMOTE},
      {"R:\\", DRIVE_RAMDISK},   {"\\\\nas\\backup\\", DRIVE_REMOTE},
      {"Q:\\", DRIVE_NO_ROOT_DIR}, {"C:\\Windows", DRIVE_NO_ROOT_DIR},
      {"\\\\nas\\other\\", DRIVE_NO_ROOT_DIR}, {"", DRIVE_NO_ROOT_DIR},
  };
  for (const auto& c : cases) EXPECT_EQ(GetDriveType(c.root), c.type) << c.root;
}

TEST_F(VolumesTest, VolumeInformationOfVirtualDrives) {
  VolumeInformation info;
  ASSERT_TRUE(GetVolumeInformation("E:\\", &info));
  EXPECT_EQ(info.label, "BACKUP 001");
  EXPECT_EQ(info.serial, 0xCAFE0001u);
  EXPECT_EQ(info.maxComponentLength, 255u);
  // No file system was declared for E: or G:, so FAT32 here and CDFS below are the defaults, which
  // differ with the drive type.
  EXPECT_EQ(info.fileSystemName, "FAT32");
  EXPECT_EQ(info.flags & FILE_READ_ONLY_VOLUME, 0u);

  ASSERT_TRUE(GetVolumeInformation("G:\\", &info));
  EXPECT_EQ(info.fileSystemName, "CDFS");
  EXPECT_NE(info.flags & FILE_READ_ONLY_VOLUME, 0u);

  ASSERT_TRUE(GetVolumeInformation("C:\\", &info));
  EXPECT_FALSE(info.fileSystemName.empty());

  // An unknown letter and an unknown share fail with different codes.
  const struct {
    const char* root;
    DWORD error;
  } failures[] = {{"Q:\\", ERROR_INVALID_DRIVE}, {"\\\\nas\\other\\", ERROR_BAD_NETPATH}};
  for (const auto& c : failures) {
    EXPECT_FALSE(GetVolumeInformation(c.root, &info)) << c.root;
    EXPECT_EQ(GetLastError(), c.error) << c.root;
  }
}

TEST_F(VolumesTest, LabelChangesOnVirtualDrivesOnly) {
  ASSERT_TRUE(SetVolumeLabel("E:\\", "BACKUP 002"));
  EXPECT_EQ(FindDrive('E')->label, "BACKUP 002");
  EXPECT_FALSE(SetVolumeLabel("C:\\", "SYSTEM"));
  EXPECT_FALSE(SetVolumeLabel("Q:\\", "X"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DRIVE);
}

TEST_F(VolumesTest, FreeSpaceIsTheDeclaredFigureWhenThereIsOne) {
  // Without this directory the two E:\sets paths would fail just as E:\missing does below.
  fs::create_directories(folders['E'] + "/sets");
  for (const char* path : {"E:\\", "E:\\sets\\", "\\\\?\\E:\\sets"}) {
    ULONGLONG available = 0, total = 0, totalFree = 0;
    ASSERT_TRUE(GetDiskFreeSpaceEx(path, &available, &total, &totalFree)) << path;
    EXPECT_EQ(available, kTenMegabytes) << path;
    EXPECT_EQ(totalFree, kTenMegabytes) << path;
    // No total was declared, so it is only required to hold the free bytes.
    EXPECT_GE(total, kTenMegabytes) << path;
  }

  // f_blocks counts units of f_frsize bytes. The total is compared because free space may change
  // between the two calls.
  struct statvfs real {};
  ASSERT_EQ(statvfs(folders['F'].c_str(), &real), 0);
  ULONGLONG total = 0;
  ASSERT_TRUE(GetDiskFreeSpaceEx("F:\\", nullptr, &total, nullptr));
  EXPECT_EQ(total, static_cast<ULONGLONG>(real.f_blocks) * real.f_frsize);

  // Starts at 1 so that a call which leaves it unwritten fails the check for 0.
  ULONGLONG discFree = 1;
  ASSERT_TRUE(GetDiskFreeSpaceEx("G:\\", &discFree, nullptr, nullptr));
  EXPECT_EQ(discFree, 0u);

  const struct {
    const char* path;
    DWORD error;
  } failures[] = {{"Q:\\", ERROR_INVALID_DRIVE},
                  {"E:\\missing\\", ERROR_PATH_NOT_FOUND},
                  {"\\\\nosuch\\share\\", ERROR_BAD_NETPATH}};
  for (const auto& c : failures) {
    EXPECT_FALSE(GetDiskFreeSpaceEx(c.path, nullptr, nullptr, nullptr)) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
}

TEST_F(VolumesTest, BusTypeAnswersUsbForRemovableAndUsbDisks) {
  // E: answers USB by being removable, U: by its declared bus; F: and G:, with neither, answer
  // ATA.
  const struct {
    char letter;
    DWORD bus;
  } cases[] = {{'E', BusTypeUsb}, {'U', BusTypeUsb}, {'F', BusTypeAta}, {'G', BusTypeAta}};
  for (const auto& c : cases) EXPECT_EQ(GetDriveBusType(c.letter), c.bus) << c.letter;
  EXPECT_EQ(GetDriveBusType('Q'), BusTypeUnknown);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DRIVE);
}

TEST_F(VolumesTest, EjectRequestsAreRecordedForVirtualDrives) {
  // True asks for an eject and false for a load; each drive keeps a separate count of both.
  EXPECT_TRUE(EjectDriveMedia('G', true));
  EXPECT_TRUE(EjectDriveMedia('G', false));
  EXPECT_TRUE(EjectDriveMedia('E', true));
  EXPECT_EQ(FindDrive('G')->ejectRequests, 1u);
  EXPECT_EQ(FindDrive('G')->loadRequests, 1u);
  EXPECT_EQ(FindDrive('E')->ejectRequests, 1u);

  EXPECT_FALSE(EjectDriveMedia('F', true));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_FALSE(EjectDriveMedia('Q', true));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DRIVE);
}

TEST_F(VolumesTest, DestructiveOperationsRefuseFixedRootsAndOwnFolders) {
  fs::create_directories(folders['E'] + "/old");
  // Roots of fixed disks are refused, also when reached through "..", while folders below them and
  // the roots of removable and RAM drives are not. F:\old is never created, so the answer does not
  // depend on the folder existing. The configuration and state folders are refused, yet logs under
  // the data folder pass.
  const struct {
    std::string path;
    bool refused;
  } cases[] = {
      {"C:\\", true},
      {"c:", true},
      {"C:\\tmp\\..", true},
      {"F:\\", true},
      {"R:\\", false},
      {"E:\\", false},
      {"E:\\old", false},
      {"F:\\old", false},
      {ToWindowsPath(UserConfigDir()), true},
      {ToWindowsPath(MachineStateDir()) + "\\", true},
      {ToWindowsPath(StateRoot()), true},
      {ToWindowsPath(UserDataDir() + "/logs"), false},
  };
  for (const auto& c : cases) {
    // Cleared for each case, or the code left by an earlier refusal would fail the next accepted
    // path.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(IsProtectedPath(c.path), c.refused) << c.path;
    EXPECT_EQ(GetLastError(), c.refused ? ERROR_ACCESS_DENIED : ERROR_SUCCESS) << c.path;
  }
}

}  // namespace
}  // namespace platform
