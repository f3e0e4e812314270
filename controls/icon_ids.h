#pragma once
// The program's icon resource ids. The pictures are drawn by the GUI front end
// (gui/program_icon.h); code without windows passes the ids on.
#include "platform/base/win_types.h"

namespace harrowg9 {

enum : platform::UINT {
  IDI_PROGRAM = 128,        // the program icon of its windows and dialogs
  IDI_PROGRAM_SMALL = 136,  // the program's small icon, for title bars
  // The task dialog's pictures, each at 16 and 32 pixels.
  IDI_TD_ARROW = 130,         // a command link's arrow
  IDI_TD_SHIELD = 131,
  IDI_TD_ARROW_HOT = 132,     // the arrow under the mouse
  IDI_TD_ERROR = 201,
  IDI_TD_WARNING = 204,
  IDI_TD_INFORMATION = 205,
  IDI_TD_QUESTION = 0xFFF7,   // asked for by its task-dialog id
};

}  // namespace harrowg9
