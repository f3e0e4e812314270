#pragma once
// The program's icon resource ids. The pictures are drawn by the GUI front end
// (controls/gui/program_icon.h); code without windows passes the ids on.
#include "platform/base/win_types.h"

namespace harrowg9 {

enum : platform::UINT {
  IDI_PROGRAM = 128,        // the program icon of its windows and dialogs
  IDI_PROGRAM_SMALL = 136,  // the program's small icon, for title bars
};

}  // namespace harrowg9
