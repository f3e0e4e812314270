#pragma once
// What the Disk Space dialog shows: the system line, the four memory figures and one row per
// readable volume of the drive table.
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {
struct OSVERSIONINFO;
}

namespace harrowg9 {

// The system's name by its version class, then the reported version numbers and service pack.
std::string SystemNameLine(int osVersionClass, const platform::OSVERSIONINFO& version);

// A byte count as "1,234 KB".
std::string KilobyteText(platform::ULONGLONG bytes);

struct MemoryFigures {
  platform::ULONGLONG physicalTotal = 0;
  platform::ULONGLONG physicalAvailable = 0;
  platform::ULONGLONG virtualTotal = 0;  // the swap space
  platform::ULONGLONG virtualAvailable = 0;
};
// The kernel's figures, all 0 when they cannot be read.
MemoryFigures ReadMemoryFigures();

struct DiskSpaceRow {
  char letter = 0;
  platform::UINT driveType = 0;
  std::string drive;  // "d:\"
  std::string label;
  std::string fileSystem;
  std::string freeSpace;  // empty for a disc and when the figures cannot be read
  std::string capacity;
};
// The drives whose volume can be read, in letter order; a drive without a medium has no row.
std::vector<DiskSpaceRow> ListDiskSpaceRows();

}  // namespace harrowg9
