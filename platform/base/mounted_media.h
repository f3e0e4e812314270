#pragma once
// Which mounted file systems are media that deserve a drive letter of their own: removable
// disks, disks on the USB bus, optical drives (with or without a disc) and network mounts.
// Everything else is part of C:. Read from /proc/self/mountinfo and /sys.
#include "platform/base/win_types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct MountRecord {
  unsigned major = 0;
  unsigned minor = 0;
  std::string rootInFileSystem{};  // "/" unless a sub-folder is bind-mounted
  std::string mountPoint{};
  std::string fsType{};
  std::string source{};
};

// One medium found by a scan, not yet given a letter.
struct MountedMedium {
  std::string key{};   // stays the same for the same medium: "dev:sr0", "mnt:/media/ann/STICK", "net:..."
  std::string root{};  // mount point; empty for an optical drive without a disc
  UINT type = 0;     // DRIVE_REMOVABLE, DRIVE_FIXED (a disk on USB), DRIVE_CDROM or DRIVE_REMOTE
  DWORD bus = 0;
  std::string label{};
  std::string share{};  // "\\server\share" of a network mount
};

// Lines of a mountinfo file; octal escapes (\040) decoded; malformed lines skipped.
std::vector<MountRecord> ParseMountInfo(std::string_view text);

// The media among the mounts; sysRoot is "/sys" except in tests.
std::vector<MountedMedium> ClassifyMedia(const std::vector<MountRecord>& mounts,
                                         const std::string& sysRoot = "/sys");

// The mount that holds a POSIX path (longest mount point), from this process's mount table.
std::optional<MountRecord> MountHolding(const std::string& posixPath);

// The bus a block device hangs on (BusTypeUsb, ...), from its place in the device tree.
DWORD BusTypeOfDevice(unsigned major, unsigned minor, const std::string& sysRoot = "/sys");

}  // namespace platform
