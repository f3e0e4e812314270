#pragma once
// What a recorder reports about the medium in it.
#include "platform/base/win_types.h"
#include "platform/disc/disc_result.h"
#include "platform/disc/media_types.h"

#include <string>

namespace platform {

struct MediumInfo {
  bool present = false;  // a medium is in the drive and the tray is closed
  UINT type = kMediaUnknown;
  WORD profile = 0;
  DWORD status = 0;      // kMedium* flags
  // Holds no session: blank, or overwritable and holding no file system.
  bool heuristicallyBlank = false;
  // Damaged: the last session was cut short (a burn that did not end).
  bool unfinishedSession = false;
  bool rewritable = false;
  DWORD closedSessions = 0;
  DWORD totalSectors = 0;  // 2048-byte sectors
  DWORD freeSectors = 0;
  DWORD nextWritableAddress = 0;  // where the next session starts
  std::string volumeLabel{};      // of the last session
};

// Why nothing can be read from or added to a damaged medium.
inline DiscResult DamagedMediumResult(const MediumInfo& medium) {
  return medium.unfinishedSession ? kDiscUnfinishedSession : kDiscMediumDamaged;
}

}  // namespace platform
