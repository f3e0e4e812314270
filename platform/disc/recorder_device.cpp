/*
 * Picks the first listed speed that fits, so order matters: from 4800, 2400 and 1200, a wanted
 * 3000 gives 2400.
 */
#include "platform/disc/recorder_device.h"

namespace platform::disc_detail {

DWORD ChooseSpeed(const std::vector<DWORD>& speedsFastestFirst, DWORD wanted) {
  if (speedsFastestFirst.empty()) return wanted;
  if (wanted == 0) return speedsFastestFirst.front();
  for (const DWORD speed : speedsFastestFirst)
    if (speed <= wanted) return speed;
  return speedsFastestFirst.back();
}

}  // namespace platform::disc_detail
