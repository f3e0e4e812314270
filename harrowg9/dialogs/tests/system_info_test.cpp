// The Disk Space dialog's figures and rows, and the About dialog's version line, over a drive
// table of the test's own: a disc drive holding a disc, an empty card slot and a folder drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/number_formatting.h"
#include "harrowg9/dialogs/about_info.h"
#include "harrowg9/dialogs/system_info.h"
#include "hgtest/test_root.h"
#include "platform/base/drive_table.h"
#include "platform/base/state_root.h"
#include "platform/process/os_version.h"

namespace harrowg9 {
namespace {

// What df reports for the file system of a folder: its capacity and its free bytes.
std::pair<std::string, std::string> DfFigures(const std::string& folder) {
  const std::string out = hgtest::MakeTempDir("df") + "/df.txt";
  if (hgtest::RunShell("df -B1 --output=size,used '" + folder + "' | tail -1 > '" + out + "'") != 0) return {};
  std::istringstream words(hgtest::ReadFile(out));
  platform::ULONGLONG size = 0;
  platform::ULONGLONG used = 0;
  words >> size >> used;
  return {FormatByteSize(size), FormatByteSize(size - used)};
}

class DiskSpaceRowsTest : public ::testing::Test {
 protected:
  void SetUp() override { std::remove((platform::MachineStateDir() + "/drives").c_str()); }
  void TearDown() override { std::remove((platform::MachineStateDir() + "/drives").c_str()); }
};

TEST_F(DiskSpaceRowsTest, ReadableVolumesGetARowAndAnEmptySlotNone) {
  const std::string disc = hgtest::MakeTempDir("disc");
  const std::string folder = hgtest::MakeTempDir("fixed");
  const std::string slot = hgtest::MakeTempDir("slot");
  const char cd = platform::DeclareVirtualDrive({.folder = disc, .type = platform::DRIVE_CDROM, .label = "HOLIDAY"});
  const char card = platform::DeclareVirtualDrive({.folder = slot, .type = platform::DRIVE_REMOVABLE, .label = "CARD"});
  const char fixed = platform::DeclareVirtualDrive({.folder = folder, .type = platform::DRIVE_FIXED, .label = "Data"});
  ASSERT_TRUE(cd && card && fixed);
  // The card is taken out: the slot stays, without a medium.
  ASSERT_TRUE(platform::UpdateDrive(card, [](platform::DriveEntry& entry) { entry.root.clear(); }));

  const auto before = DfFigures(folder);
  const std::vector<DiskSpaceRow> rows = ListDiskSpaceRows();
  const auto after = DfFigures(folder);
  const auto row = [&](char letter) -> const DiskSpaceRow* {
    for (const DiskSpaceRow& each : rows)
      if (each.letter == letter) return &each;
    return nullptr;
  };
  EXPECT_EQ(row(card), nullptr);
  ASSERT_NE(row(cd), nullptr);
  EXPECT_EQ(row(cd)->drive, std::string(1, static_cast<char>(cd - 'A' + 'a')) + ":\\");
  EXPECT_EQ(row(cd)->label, "HOLIDAY");
  EXPECT_EQ(row(cd)->fileSystem, "CDFS");
  EXPECT_EQ(row(cd)->freeSpace, "");
  EXPECT_NE(row(cd)->capacity, "");
  ASSERT_NE(row(fixed), nullptr);
  EXPECT_EQ(row(fixed)->label, "Data");
  EXPECT_EQ(row(fixed)->fileSystem, "NTFS");
  // The folder's file system may change between the two looks; the row matches one of them.
  const std::pair<std::string, std::string> shown{row(fixed)->capacity, row(fixed)->freeSpace};
  EXPECT_TRUE(shown == before || shown == after) << shown.first << " / " << shown.second << " vs " << before.first
                                                 << " / " << before.second;
  // C: is the system's root and is listed first.
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().drive, "c:\\");
}

TEST(SystemInfo, SystemLineMemoryTextsAndVersionLine) {
  platform::OSVERSIONINFO version;
  version.dwMajorVersion = 6;
  version.dwMinorVersion = 1;
  version.dwBuildNumber = 7601;
  version.dwPlatformId = platform::VER_PLATFORM_WIN32_NT;
  EXPECT_EQ(SystemNameLine(6, version), "Windows Vista 6.1.7601");
  version.szCSDVersion = "Service Pack 1";
  EXPECT_EQ(SystemNameLine(4, version), "Windows XP 6.1.7601Service Pack 1");
  // Outside the NT family only the low word of the build counts.
  version.dwPlatformId = platform::VER_PLATFORM_WIN32_WINDOWS;
  version.dwBuildNumber = 0x04000950;
  version.szCSDVersion.clear();
  EXPECT_EQ(SystemNameLine(0, version), "Unknown Operating System 6.1.2384");

  EXPECT_EQ(KilobyteText(0), "0 KB");
  EXPECT_EQ(KilobyteText(1023), "0 KB");
  EXPECT_EQ(KilobyteText(1234567ULL * 1024 + 1000), "1,234,567 KB");
  const MemoryFigures memory = ReadMemoryFigures();
  EXPECT_GT(memory.physicalTotal, 0u);
  EXPECT_LE(memory.physicalAvailable, memory.physicalTotal);
  EXPECT_LE(memory.virtualAvailable, memory.virtualTotal);

  EXPECT_EQ(AboutVersionLine(), "Harrowgleam Version 9.2 (Build 0020291330)");
}

}  // namespace
}  // namespace harrowg9
