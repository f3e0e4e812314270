#pragma once
// The window that has the keyboard focus, as the front end knows it: the GUI binding answers
// from its windows; without one (headless, tests) no window has the focus.
#include <functional>

#include "platform/base/win_types.h"

namespace platform {

// The focus window; 0 when none has it or no front end answers.
HWND GetFocus();

// Installs the front end's answer (null: none); returns the one it replaces.
using FocusQuery = std::function<HWND()>;
FocusQuery SetFocusQuery(FocusQuery query);

}  // namespace platform
