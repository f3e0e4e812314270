#pragma once
// Starting the main program from the scheduler's tray: plainly, for one tray entry ("/B", "/D"),
// or with administrator rights.
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace hgmsche {

// FALSE with the last error when it could not start.
platform::BOOL OpenMainProgram(const std::vector<std::string>& parameters = {});

// Starts the program (a Windows name, as the program map resolves it) with administrator rights,
// through pkexec. FALSE with ERROR_FILE_NOT_FOUND when the program or pkexec is missing. pkexec
// asks for the password after the start; when the user dismisses it or is not allowed, and a
// window is named, WM_SCHED_ELEVATION_REFUSED is posted to it (wParam pkexec's exit status).
platform::BOOL RunElevated(const std::string& file, const std::vector<std::string>& parameters,
                           const std::string& folder, platform::HWND notify = 0);

}  // namespace hgmsche
