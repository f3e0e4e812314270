#pragma once
// The machine's power: shutting down or restarting after a run, and keeping the machine awake
// while one goes on. Real requests go to systemd (systemctl poweroff/reboot; a logind
// inhibitor held by systemd-inhibit for as long as the machine must stay awake). Under a test
// root (IsUnderTestRoot()) every request is only recorded, one line each, in the file
// PowerRequestLogPath(), and nothing is done to the machine.
#include <string>

#include "platform/base/win_types.h"

namespace platform {

enum : DWORD {
  ES_SYSTEM_REQUIRED = 0x00000001,
  ES_DISPLAY_REQUIRED = 0x00000002,
  ES_CONTINUOUS = 0x80000000,
};

// With ES_CONTINUOUS: keeps the system (ES_SYSTEM_REQUIRED: no sleep) and the display
// (ES_DISPLAY_REQUIRED: no idle blanking) awake until the next call with ES_CONTINUOUS, which
// ES_CONTINUOUS alone ends. Without it (a one-off nudge of the idle timer) nothing is needed.
// The state is the process's, not the thread's. Returns the previous state, 0 on failure.
DWORD SetThreadExecutionState(DWORD flags);

enum : UINT {
  EWX_SHUTDOWN = 0x00000001,
  EWX_REBOOT = 0x00000002,
  EWX_FORCE = 0x00000004,
  EWX_POWEROFF = 0x00000008,
};

// Asks the system to shut down (EWX_SHUTDOWN or EWX_POWEROFF) or restart (EWX_REBOOT);
// EWX_FORCE is accepted and changes nothing. TRUE when the request was taken; FALSE with
// ERROR_PRIVILEGE_NOT_HELD when the system refused it, ERROR_INVALID_PARAMETER for other flags.
BOOL ExitWindowsEx(UINT flags, DWORD reason);

// The record of power requests under a test root: lines "shutdown", "reboot",
// "keep-awake system display" (what is kept awake) and "keep-awake off".
std::string PowerRequestLogPath();

}  // namespace platform
