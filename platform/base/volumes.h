#pragma once
// What callers ask of drives and volumes: which drives exist, their type, label, serial, file
// system, free space, bus, and ejecting or loading their media. Roots are "X:\" (the separator
// may be missing or '/') or "\\server\share\". Failures return 0/FALSE and set the last error:
// ERROR_INVALID_DRIVE for an unknown letter, ERROR_BAD_NETPATH for an unknown share,
// ERROR_NOT_READY for an optical drive without a disc.
#include "platform/base/drive_table.h"
#include "platform/base/win_types.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Volume flags as GetVolumeInformation answers them.
enum : DWORD {
  FILE_CASE_SENSITIVE_SEARCH = 0x00000001,
  FILE_CASE_PRESERVED_NAMES = 0x00000002,
  FILE_UNICODE_ON_DISK = 0x00000004,
  FILE_READ_ONLY_VOLUME = 0x00080000,
};

// Bit 0 = A: ... bit 25 = Z: for every drive present.
DWORD GetLogicalDrives();
// "C:\", "E:\", ... in letter order.
std::vector<std::string> GetLogicalDriveStrings();

// DRIVE_* of a root; DRIVE_NO_ROOT_DIR for an unknown drive or a path that is not a root.
UINT GetDriveType(std::string_view rootPath);

struct VolumeInformation {
  std::string label;
  DWORD serial = 0;
  DWORD maxComponentLength = 0;
  DWORD flags = 0;
  std::string fileSystemName;  // "NTFS", "FAT32", "CDFS", "UDF", "exFAT", or the Linux name
};
BOOL GetVolumeInformation(std::string_view rootPath, VolumeInformation* info);
// Virtual drives only; ERROR_NOT_SUPPORTED for real media.
BOOL SetVolumeLabel(std::string_view rootPath, std::string_view label);

// Free space of the volume holding a path (any folder on it); a virtual drive's declared figure
// when it has one. Any output may be null.
BOOL GetDiskFreeSpaceEx(std::string_view path, ULONGLONG* freeBytesAvailableToCaller,
                        ULONGLONG* totalBytes, ULONGLONG* totalFreeBytes);

// BusType* of a drive letter; BusTypeUnknown with ERROR_INVALID_DRIVE for an unknown letter.
DWORD GetDriveBusType(char letter);

// Ejects (eject = true) or loads the medium of a removable or optical drive. A virtual drive
// only counts the request in its table entry; a real one runs `eject`, never under a test root.
BOOL EjectDriveMedia(char letter, bool eject);

}  // namespace platform
