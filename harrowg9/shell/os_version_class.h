#pragma once
// The family of the running system as the program's version tables know it: 1-2 the 9x family,
// 3-5 the NT 5.x releases, 6 the NT 6 family (what this platform reports), 0 anything else.
#include "platform/base/win_types.h"

namespace harrowg9 {

int GetOsVersionClass();
// The class of a reported version (platform id, major, minor).
int OsVersionClassOf(platform::DWORD platformId, platform::DWORD major, platform::DWORD minor);

}  // namespace harrowg9
