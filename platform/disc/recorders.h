#pragma once
// The recorders of the machine: emulated ones declared under the state root, in the order
// they were declared, then the real drives. Real drives are looked for only outside a test
// root, unless HARROWGLEAM_SCAN_RECORDERS=1 asks for them.
#include "platform/disc/disc_result.h"
#include "platform/disc/recorder_info.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// False when the disc libraries cannot start: then there are no recorders.
bool DiscSupportAvailable();

std::vector<RecorderInfo> EnumerateRecorders();

// The unique id of the recorder whose first volume path has this letter (any case).
std::optional<std::string> FindRecorderByLetter(char letter);

// Opens or closes the tray of the recorder at a drive letter; any other removable or optical
// drive goes to the platform's own eject. Succeeds only when the drive took the request.
DiscResult EjectOrLoadDisc(char letter, bool eject);

}  // namespace platform
