#pragma once
// Messages, command ids and timer ids of the main frame that other processes and subsystems
// post or send to it.
#include "platform/base/win_types.h"
#include "platform/kernel/messages.h"

inline constexpr platform::WPARAM ID_START_EXIT_TIMER = 149;  // starts the exit timer
inline constexpr platform::WPARAM ID_APP_EXIT = 32924;        // "Exit": close as the user would
inline constexpr platform::UINT_PTR kExitTimerId = 150;
inline constexpr platform::UINT kExitTimerMilliseconds = 5000;

inline constexpr platform::UINT UM_SELECT_TREE_ITEM = 0x83F3;      // lParam: the tree item
inline constexpr platform::UINT UM_BRING_TO_FRONT = 0x83FF;
inline constexpr platform::UINT UM_RESTORE_FROM_ARCHIVE = 0x84B0;  // wParam: owned path (PostOwned)
inline constexpr platform::UINT UM_FIRST_RUN = 0x8643;             // wParam: the show command

// The data word of a WM_COPYDATA record that carries the shell's open command
// ("[open("path")]") rather than a command text: a second instance started by the desktop
// hands on the file it was asked to open.
inline constexpr std::uintptr_t kShellOpenCommandData = 0x44444531;  // "DDE1"
