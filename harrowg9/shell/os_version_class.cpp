/*
 * Reduces the platform id and version numbers the system reports to one small class number, giving
 * 0 for a failed query or a version not listed.
 */
#include "harrowg9/shell/os_version_class.h"

#include "platform/process/os_version.h"

namespace harrowg9 {

int OsVersionClassOf(platform::DWORD platformId, platform::DWORD major, platform::DWORD minor) {
  if (platformId == platform::VER_PLATFORM_WIN32_WINDOWS) return minor == 0 ? 1 : 2;
  if (platformId != platform::VER_PLATFORM_WIN32_NT) return 0;
  // The minor number plays no part here: 6.0 and 6.3 both give 6.
  if (major == 6) return 6;
  if (major != 5) return 0;
  switch (minor) {
    case 0: return 3;
    case 1: return 4;
    case 2: return 5;
    default: return 0;
  }
}

int GetOsVersionClass() {
  platform::OSVERSIONINFO info;
  if (!platform::GetVersionEx(info)) return 0;
  return OsVersionClassOf(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
}

}  // namespace harrowg9
