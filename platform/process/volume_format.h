#pragma once
// Formatting the medium of a removable or CD/DVD drive through the system's disk service
// (udisks on the system bus), which asks the desktop for the user's authorization. The medium is
// found by the drive's mount point (or, for a drive whose medium is not mounted, its device),
// unmounted, formatted and mounted again so the drive answers at once. Fixed, network and RAM
// drives are never formatted. Under a test root only a private system bus
// (DBUS_SYSTEM_BUS_ADDRESS) is spoken to; without one nothing is done.
#include <string>

#include "platform/base/win_types.h"

namespace platform {

struct VolumeFormatRequest {
  std::string fileSystem = "vfat";  // the disk service's name of the type
  std::string label{};
  bool quick = true;  // false: the medium is overwritten with zeros first
};

enum class VolumeFormatOutcome {
  kFormatted,
  kCancelled,  // the user dismissed the authorization
  kRefused,    // not authorized, or not a drive that may be formatted
  kFailed,     // the service tried and failed, or the drive holds nothing to format
  kNoService,  // no disk service answers
};

struct VolumeFormatResult {
  VolumeFormatOutcome outcome = VolumeFormatOutcome::kFailed;
  std::string reason{};  // the service's own words, or ours when it was not asked
};

// Formats the medium of drive `letter` ('A'..'Z'). Waits serving the calling thread's messages,
// since the user may take a while to authorize. Sets the last error unless formatted:
// ERROR_INVALID_DRIVE, ERROR_NOT_SUPPORTED (kind of drive), ERROR_NOT_READY (no medium found),
// ERROR_ACCESS_DENIED, ERROR_CANCELLED, ERROR_SERVICE_NOT_ACTIVE or ERROR_GEN_FAILURE.
VolumeFormatResult FormatDriveVolume(char letter, const VolumeFormatRequest& request);

}  // namespace platform
