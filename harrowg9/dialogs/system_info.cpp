/*
 * Turns facts about the host into text and figures for display: a formatted system line, kilobyte
 * text, memory sizes in bytes and one row per readable drive. The functions do not call one
 * another and keep no state between calls. A query that fails raises no error: it leaves zeros or
 * empty texts, or the drive gets no row.
 */
#include "harrowg9/dialogs/system_info.h"

#include <fstream>
#include <sstream>
#include <strings.h>

#include "common/number_formatting.h"
#include "common/resource_strings.h"
#include "platform/base/volumes.h"
#include "platform/process/os_version.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kKilobyteFormat = 103;
// The text behind this id has to accept a string and then three ints, the order in which
// SystemNameLine passes them.
constexpr platform::UINT kSystemLineFormat = 65345;
constexpr platform::UINT kUnknownSystem = 65346;

platform::UINT SystemNameId(int osVersionClass) {
  switch (osVersionClass) {
    case 1: return 62817;
    case 2: return 62828;
    case 3: return 62818;
    case 4: return 62839;
    case 5: return 62820;
    case 6: return 62821;
    default: return kUnknownSystem;
  }
}

}  // namespace

std::string SystemNameLine(int osVersionClass, const platform::OSVERSIONINFO& version) {
  platform::DWORD build = version.dwBuildNumber;
  // Outside the NT platform only the low 16 bits count as the build number, so 0x040A08AE is shown
  // as 2222.
  if (version.dwPlatformId != platform::VER_PLATFORM_WIN32_NT) build &= 0xFFFF;
  return FormatResourceString(kSystemLineFormat, LoadResString(SystemNameId(osVersionClass)).c_str(),
                              static_cast<int>(version.dwMajorVersion), static_cast<int>(version.dwMinorVersion),
                              static_cast<int>(build)) +
         version.szCSDVersion;
}

std::string KilobyteText(platform::ULONGLONG bytes) {
  // The integer division drops the remainder before formatting: 2047 bytes count as 1 KB and 1023
  // bytes as 0.
  return FormatResourceString(kKilobyteFormat,
                              FormatDecimalNumber(static_cast<double>(bytes / 1024), 0, true).c_str());
}

MemoryFigures ReadMemoryFigures() {
  MemoryFigures figures;
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    std::istringstream words(line);
    std::string key;
    platform::ULONGLONG kilobytes = 0;
    // Lines without a number after their first word are skipped, and the unit after the number is
    // not read.
    if (!(words >> key >> kilobytes)) continue;
    const platform::ULONGLONG bytes = kilobytes * 1024;
    if (key == "MemTotal:") figures.physicalTotal = bytes;
    else if (key == "MemAvailable:") figures.physicalAvailable = bytes;
    else if (key == "SwapTotal:") figures.virtualTotal = bytes;
    else if (key == "SwapFree:") figures.virtualAvailable = bytes;
  }
  return figures;
}

std::vector<DiskSpaceRow> ListDiskSpaceRows() {
  std::vector<DiskSpaceRow> rows;
  for (const std::string& root : platform::GetLogicalDriveStrings()) {
    platform::VolumeInformation volume;
    // No medium, or nothing the volume answers: no row, and no message either.
    if (!platform::GetVolumeInformation(root, &volume)) continue;
    DiskSpaceRow row;
    row.letter = root[0];
    row.driveType = platform::GetDriveType(root);
    // Expects an upper-case letter in the root: 'D' - 'A' + 'a' gives 'd'.
    row.drive = std::string(1, static_cast<char>(root[0] - 'A' + 'a')) + ":\\";
    row.label = volume.label;
    row.fileSystem = volume.fileSystemName;
    platform::ULONGLONG total = 0;
    platform::ULONGLONG totalFree = 0;
    // When this query fails the row is still added, with both size texts empty.
    if (platform::GetDiskFreeSpaceEx(root, nullptr, &total, &totalFree)) {
      if (strcasecmp(volume.fileSystemName.c_str(), "CDFS") != 0) row.freeSpace = FormatByteSize(totalFree);
      row.capacity = FormatByteSize(total);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace harrowg9
