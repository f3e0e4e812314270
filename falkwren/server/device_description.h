#pragma once
// What the device information dialog shows of one recorder and the disc in it.
#include <string>

#include "falkwren/server/disc_access.h"

namespace falkwren {

struct DeviceDescription {
  std::string supportedMedia;  // names joined with ", "
  std::string currentMedia;
  bool erasable = false;
  bool writable = false;
  std::string totalSpace;  // byte sizes; empty when the recorder cannot tell
  std::string freeSpace;
  std::string discState;   // one "...\n" line per state the disc reports
  std::string maximumSpeed, mediumSpeed, slowestSpeed;  // "%d KB/s"; empty without speeds
};

// False (and *description untouched) when the recorder's writer cannot be set up.
bool DescribeDevice(CDiscRecorderDevice& device, DeviceDescription* description);

// The lines of the disc state for a media status (the kMedium* flags).
std::string DiscStateText(platform::DWORD status);

}  // namespace falkwren
