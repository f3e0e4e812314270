#pragma once
// The Windows version this system reports: 6.1 of the NT family, build 7601, so callers take
// the paths of Windows Vista and later (the newest family their version tables know).
#include <string>

#include "platform/base/win_types.h"

namespace platform {

constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFO {
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  std::string szCSDVersion;  // service pack text
};

BOOL GetVersionEx(OSVERSIONINFO& info);

// Major version in the low byte, minor in the next, build number in the high word; the top bit
// clear marks the NT family.
DWORD GetVersion();

}  // namespace platform
