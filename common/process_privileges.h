#pragma once
// Who the program runs as, and starting programs as the user.
#include <string>

#include "platform/base/win_types.h"

// True on the NT family, which this system reports.
bool IsWindowsNT();
// True when the user may administer the machine.
bool IsMemberOfAdministrators();

// Starts a program with the user's own rights (a program here never runs with more than the
// user who started it). 0 when started, else the Windows error code.
platform::DWORD StartProcessUnelevated(const std::string& program, const std::string& commandLine);
// 1 when started, 0 otherwise.
int StartProgramUnelevated(const std::string& program, const std::string& arguments);
