#pragma once
// The two small dialogs restores and catalog commands raise: "Skip Report" and "Enter Backup
// Drive". InstallControlWindows registers them; each shows on the main thread for a caller on
// any thread.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

void ShowSkipFileDlg(platform::HWND owner, const std::vector<std::string>& names);
std::optional<std::string> ShowChangeDriveDlg(platform::HWND owner);

}  // namespace harrowg9
