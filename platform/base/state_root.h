#pragma once
// Where the system keeps its state. Normally the XDG folders, /var/lib and /run; when
// HARROWGLEAM_ROOT is set, everything lives below that folder instead and power actions are
// only recorded, so tests and trial runs never touch the real machine.
#include <string>

#include <sys/types.h>

namespace platform {

// The value of HARROWGLEAM_ROOT, or empty when the real locations are in use.
std::string StateRoot();
bool IsUnderTestRoot();

// Where a user's own state lies under a state root: the root itself for the user who owns it;
// for any other user "users/<uid>" below it when a test made that folder, else the root too.
// Empty when no state root is set.
std::string UserStateRoot();

// The user's settings (hives HKCU), e.g. ~/.config/harrowgleam or <root>/config.
std::string UserConfigDir();
// The user's data (logs, trash, default task folders), e.g. ~/.local/share/harrowgleam.
std::string UserDataDir();
// State shared by every user of the machine (HKLM, HKCR, HKEY_USERS, drive table).
std::string MachineStateDir();

// Runtime objects of the user's session (endpoints, named objects, print files): the first of
// "$XDG_RUNTIME_DIR/harrowgleam"; the same below the login session's /run/user/<uid> while the
// user is logged in; for root "/run/harrowgleam/root"; else "run-<host>" in the user's own state
// folder ($XDG_STATE_HOME/harrowgleam, by default ~/.local/state/harrowgleam). Never a fixed name
// in a folder every user may add to, which anyone could make first. Under a state root: the
// root's owner (who plays root) takes "<root>/machine-run/root", another user "run-<host>" in
// "users/<uid>" when the test made that folder, else "<root>/run/harrowgleam-<uid>" ("<root>/run"
// plays /tmp for a user with no folder of their own). Made with mode 0700, and used only while
// it is a real folder of the user's that nobody else may write. Empty otherwise, and
// SessionRuntimeDirRefusal says why.
std::string SessionRuntimeDir();
// Empty while the session's runtime folder can be used; else a sentence for the user.
std::string SessionRuntimeDirRefusal();

// What the choice of the session's runtime folder goes by; a place is empty where there is none.
struct RuntimeDirPlaces {
  uid_t uid = 0;
  uid_t machineOwner = 0;
  std::string xdgRuntimeDir{};     // $XDG_RUNTIME_DIR
  std::string loginRuntimeDir{};   // /run/user/<uid> while it is the user's alone
  std::string machineRuntimeDir{}; // MachineRuntimeDir()
  std::string ownStateDir{};       // a folder of the user's own state that nobody else can take
  std::string sharedTempDir{};     // a folder every user may add to (only a state root has one)
  std::string hostName{};
};
// The folder SessionRuntimeDir makes and judges for these places; empty when there is none.
std::string ChooseSessionRuntimeDir(const RuntimeDirPlaces& places);

// $HOME, else the home the password database gives the user.
std::string UserHomeFolder();

// The user the machine's shared state belongs to: root, or under a state root the root's owner
// (a sandbox plays the machine as its own user).
uid_t MachineOwner();
// Runtime objects of the machine (the system scheduler's endpoint): /run/harrowgleam, or
// <root>/machine-run. Made with mode 0755 by the machine's owner, and used only while that
// owner has it and nobody else may write it; empty otherwise.
std::string MachineRuntimeDir();
// Locks every user shares (a disc recorder's): a sticky folder below MachineRuntimeDir() that
// every user may add files to, as /tmp. Empty while the machine's owner has not made it.
std::string MachineLockDir();

// A short tag that differs between state roots, used to keep flat names (shared memory) of one
// root apart from another's.
std::string StateRootTag();

// Creates the folder and its parents; returns false when it cannot.
bool EnsureFolder(const std::string& posixPath, unsigned mode = 0755);

}  // namespace platform
