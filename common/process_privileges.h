#pragma once
// Who the program runs as, and starting programs as the user.
#include <string>

#include "platform/base/win_types.h"

// True on the NT family, which this system reports.
bool IsWindowsNT();
// True when the user may administer the machine.
bool IsMemberOfAdministrators();

// The mandatory level of a process: 0x3000 (high) when it runs as root (its effective user),
// else 0x2000 (medium). 0 when done, else the Windows error code (the process is gone).
inline constexpr platform::DWORD kMediumIntegrityLevel = 0x2000;
inline constexpr platform::DWORD kHighIntegrityLevel = 0x3000;
platform::DWORD GetProcessIntegrityLevel(platform::DWORD processId, platform::DWORD& level);

// Starts a program with the user's own rights (a program here never runs with more than the
// user who started it). 0 when started, else the Windows error code.
platform::DWORD StartProcessUnelevated(const std::string& program, const std::string& commandLine);
// 1 when started, 0 otherwise.
int StartProgramUnelevated(const std::string& program, const std::string& arguments);
