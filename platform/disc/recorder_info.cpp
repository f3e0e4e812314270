/*
 * Folds a drive's profile list into two family bit masks; profiles of no known family are skipped,
 * and a written family is also a read one.
 */
#include "platform/disc/recorder_info.h"

namespace platform {

void FamiliesOfProfiles(const std::vector<WORD>& profiles, DWORD* readFamilies, DWORD* writeFamilies) {
  DWORD read = 0;
  DWORD written = 0;
  for (const WORD profile : profiles) {
    const std::optional<MediaFamily> family = FamilyOfProfile(profile);
    if (!family) continue;
    read |= FamilyBit(*family);
    if (IsWritingProfile(profile)) written |= FamilyBit(*family);
  }
  *readFamilies = read;
  *writeFamilies = written;
}

}  // namespace platform
