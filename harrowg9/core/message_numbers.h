#pragma once
// The numbers of the main program's own window messages (UM_) and of its commands (ID_, the
// wParam of WM_COMMAND), all in one list each: two subsystems that took the same number for
// different meanings would receive each other's messages. The lists are read twice, to declare
// the constants and to give the test that checks them every number with its name.
#include <cstddef>

#include "platform/base/win_types.h"

namespace harrowg9 {

// X(name, number): a message the main frame, its views or the run threads post or send.
#define HARROWG9_WINDOW_MESSAGES(X)                                                    \
  X(UM_SELECT_TREE_ITEM, 0x83F3)     /* lParam: the tree item */                        \
  X(UM_TASK_SCRIPT_CHANGED, 0x83FC)  /* wParam: owned job-file path (PostOwned)      */ \
  X(UM_BRING_TO_FRONT, 0x83FF)                                                          \
  X(UM_RESTORE_FROM_ARCHIVE, 0x84B0) /* wParam: owned path (PostOwned)            */    \
  X(UM_RUN_LOG_LINE, 0x8642)         /* wParam: the line (during the call), lParam: colour */ \
  X(UM_FIRST_RUN, 0x8643)            /* wParam: the show command */

// X(name, number): a command id.
#define HARROWG9_COMMAND_IDS(X)                                                         \
  X(ID_START_EXIT_TIMER, 149) /* starts the exit timer of an unattended process */     \
  X(ID_APP_EXIT, 32924)       /* "Exit": close as the user would */

#define HARROWG9_DECLARE_MESSAGE(name, number) inline constexpr platform::UINT name = number;
HARROWG9_WINDOW_MESSAGES(HARROWG9_DECLARE_MESSAGE)
#undef HARROWG9_DECLARE_MESSAGE

#define HARROWG9_DECLARE_COMMAND(name, number) inline constexpr platform::WPARAM name = number;
HARROWG9_COMMAND_IDS(HARROWG9_DECLARE_COMMAND)
#undef HARROWG9_DECLARE_COMMAND

struct NamedNumber {
  const char* name;
  std::size_t number;
};

#define HARROWG9_NAMED_NUMBER(name, number) NamedNumber{#name, number},
inline constexpr NamedNumber kWindowMessageNumbers[] = {HARROWG9_WINDOW_MESSAGES(HARROWG9_NAMED_NUMBER)};
inline constexpr NamedNumber kCommandIdNumbers[] = {HARROWG9_COMMAND_IDS(HARROWG9_NAMED_NUMBER)};
#undef HARROWG9_NAMED_NUMBER

}  // namespace harrowg9
