#pragma once
// What a recorder says about itself: identity, where it hangs, the letter its discs appear
// under, the profiles it lists, what it reads and writes, and its speeds.
#include "platform/base/win_types.h"
#include "platform/disc/media_types.h"

#include <string>
#include <vector>

namespace platform {

// Host adapter (bus), target and logical unit of a drive.
struct ScsiAddress {
  int bus = 0;
  int target = 0;
  int lun = 0;
};

// One write speed: 2048-byte sectors a second, and the same in KB/s (1 KB = 1024 bytes).
struct WriteSpeed {
  DWORD sectorsPerSecond = 0;
  DWORD kbPerSecond = 0;
};

constexpr DWORD SectorsPerSecondOfKb(DWORD kbPerSecond) { return kbPerSecond / 2; }

struct RecorderInfo {
  std::string uniqueId{};  // stays the recorder's from one run to the next
  std::string vendor{};
  std::string product{};
  std::string revision{};
  ScsiAddress address{};
  std::vector<std::string> volumePaths{};  // "E:\", first one first; empty when it has no letter
  std::vector<WORD> profiles{};            // MMC profile numbers, as the drive lists them
  DWORD readFamilies = 0;                  // FamilyBit() of each family it reads
  DWORD writeFamilies = 0;                 // and writes
  bool burnProof = false;                  // buffer under-run protection
  std::vector<WriteSpeed> writeSpeeds{};   // fastest first
  DWORD maxReadSpeedKb = 0;
  bool emulated = false;

  bool CanRead(MediaFamily family) const { return (readFamilies & FamilyBit(family)) != 0; }
  bool CanWrite(MediaFamily family) const { return (writeFamilies & FamilyBit(family)) != 0; }
  // The letter of the first volume path, or 0.
  char Letter() const { return volumePaths.empty() ? 0 : volumePaths.front()[0]; }
};

// Read and write families of a profile list: a family is read when a profile of it is listed,
// and written when a writing profile of it is listed.
void FamiliesOfProfiles(const std::vector<WORD>& profiles, DWORD* readFamilies, DWORD* writeFamilies);

// Speeds of a recorder now, in KB/s.
struct CurrentSpeeds {
  DWORD readKb = 0;
  DWORD writeKb = 0;
};

}  // namespace platform
