#pragma once
// The factory of the "please wait" window (snag_wait_dialog.h) that the GUI front end installs
// for ShowWaitDialog (wait_dialog.h). It makes the window on the main thread and waits for it;
// without a running wx loop (a program without a display) it makes nothing.
#include <memory>
#include <string>

#include "controls/wait_dialog.h"

namespace harrowg9 {

std::unique_ptr<WaitWindow> MakeSnagWaitWindow(platform::HWND owner, const std::string& text,
                                               const std::string& caption);

}  // namespace harrowg9
