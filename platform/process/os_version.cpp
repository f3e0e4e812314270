/*
 * Answers version queries from fixed constants, so both calls agree and neither fails.
 */
#include "platform/process/os_version.h"

namespace platform {

namespace {

constexpr DWORD kMajor = 6;
constexpr DWORD kMinor = 1;
constexpr DWORD kBuild = 7601;

}  // namespace

BOOL GetVersionEx(OSVERSIONINFO& info) {
  info.dwMajorVersion = kMajor;
  info.dwMinorVersion = kMinor;
  info.dwBuildNumber = kBuild;
  info.dwPlatformId = VER_PLATFORM_WIN32_NT;
  info.szCSDVersion.clear();
  return TRUE;
}

// 6, 1 and 7601 pack to 0x1DB10106.
DWORD GetVersion() { return kMajor | (kMinor << 8) | (kBuild << 16); }

}  // namespace platform
