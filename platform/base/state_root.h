#pragma once
// Where the system keeps its state. Normally the XDG folders, /var/lib and /run; when
// HARROWGLEAM_ROOT is set, everything lives below that folder instead and power actions are
// only recorded, so tests and trial runs never touch the real machine.
#include <string>

namespace platform {

// The value of HARROWGLEAM_ROOT, or empty when the real locations are in use.
std::string StateRoot();
bool IsUnderTestRoot();

// The user's settings (hives HKCU), e.g. ~/.config/harrowgleam or <root>/config.
std::string UserConfigDir();
// The user's data (logs, trash, default task folders), e.g. ~/.local/share/harrowgleam.
std::string UserDataDir();
// State shared by every user of the machine (HKLM, HKCR, HKEY_USERS, drive table).
std::string MachineStateDir();
// Runtime objects of the user's session (endpoints, locks); private, mode 0700.
std::string SessionRuntimeDir();
// Runtime objects shared machine-wide (Global\ objects, machine-wide endpoints).
std::string MachineRuntimeDir();

// A short tag that differs between state roots, used to keep flat names (shared memory,
// abstract sockets) of one root apart from another's.
std::string StateRootTag();

// Creates the folder and its parents; returns false when it cannot.
bool EnsureFolder(const std::string& posixPath, unsigned mode = 0755);

}  // namespace platform
