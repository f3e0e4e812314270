#pragma once
// The numbers of the controls' own window messages (UM_, WM_) and of their commands (ID_, the
// wParam of WM_COMMAND). The program's registry (harrowg9/core/message_numbers.h) reads these
// lists with its own and refuses to compile when one of its numbers repeats one of them, so a
// control never receives a message of the program's meant for another window.
#include "platform/base/win_types.h"

namespace harrowg9 {

// X(name, number): a message a control receives or tells its parent of.
#define HARROWG9_CONTROL_WINDOW_MESSAGES(X)                                            \
  X(WM_PREVIEW_RELAYOUT, 0x83F5)     /* the tab window to its parent; the program's preview pane: wParam: a task item, lParam: its record */ \
  X(WM_FILELIST_DROPPED, 0x8641)     /* to a drop list's parent; wParam: owned dropped path (PostOwned) */ \
  X(UM_RUN_LOG_LINE, 0x8642)         /* to the event log edit; wParam: the line (during the call), lParam: colour */

// X(name, number): the messages of the "please wait" window. Only that window receives them, so
// their numbers may repeat numbers of the lists of window messages; each returns 1.
#define HARROWG9_WAIT_WINDOW_MESSAGES(X)                                                \
  X(UM_WAIT_SET_TEXT, 0x8642)   /* wParam: the text (during the call) */               \
  X(UM_WAIT_SHOW_BUSY, 0x8643)                                                          \
  X(UM_WAIT_HIDE_BUSY, 0x8644)                                                          \
  X(UM_WAIT_RESET_BUSY, 0x8645)                                                         \
  X(UM_WAIT_STEP_BUSY, 0x8646)

// X(name, number): a command id of a control.
#define HARROWG9_CONTROL_COMMAND_IDS(X)                                                 \
  X(ID_TAB_CLOSE, 2182)       /* "Close" of the tab strip */                          \
  X(ID_TAB_SCROLL_LEFT, 2183) /* "Scroll Left" of the tab strip */                    \
  X(ID_TAB_SCROLL_RIGHT, 2184) /* "Scroll Right" of the tab strip */                  \
  X(ID_WIZBACK, 12323)        /* a wizard's Back button */                             \
  X(ID_WIZNEXT, 12324)        /* a wizard's Next button */                             \
  X(ID_WIZFINISH, 12325)      /* a wizard's Finish button; also a finished wizard's result */ \
  X(ID_CUSTOMIZE_TOOLBAR, 41031) /* "Customize Buttons" of a tool bar */              \
  X(ID_DEFAULT_TOOLBAR, 41032) /* "Default Buttons" of a tool bar */                  \
  X(ID_HELP, 57670)           /* the Help button of pages and dialogs */

#define HARROWG9_DECLARE_CONTROL_MESSAGE(name, number) inline constexpr platform::UINT name = number;
HARROWG9_CONTROL_WINDOW_MESSAGES(HARROWG9_DECLARE_CONTROL_MESSAGE)
HARROWG9_WAIT_WINDOW_MESSAGES(HARROWG9_DECLARE_CONTROL_MESSAGE)
#undef HARROWG9_DECLARE_CONTROL_MESSAGE

#define HARROWG9_DECLARE_CONTROL_COMMAND(name, number) inline constexpr platform::WPARAM name = number;
HARROWG9_CONTROL_COMMAND_IDS(HARROWG9_DECLARE_CONTROL_COMMAND)
#undef HARROWG9_DECLARE_CONTROL_COMMAND

}  // namespace harrowg9
