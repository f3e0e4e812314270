#pragma once
// What the device dialog shows of a kit writer and the disc in it, read in one
// go.
#include <map>
#include <string>

namespace harrowg9 {

struct KitDeviceDescription {
  // Texts by the control that shows them: speeds, disc type, sessions, total
  // and free space.
  std::map<int, std::string> texts;
  // Check boxes by control: device and disc state, then the read and write
  // capabilities.
  std::map<int, bool> flags;
};

// Selects the writer by its name, reads its disc anew and describes both.
// `shown` is what the dialog shows now: a disc type the kit has no name for
// leaves its text as it was.
KitDeviceDescription DescribeKitWriter(const std::string& name, const KitDeviceDescription& shown);

// The kit's name of a media code; empty for a code without one.
std::string KitMediaCodeName(int code);

}  // namespace harrowg9
