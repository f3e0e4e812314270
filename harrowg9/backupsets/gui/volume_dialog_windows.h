#pragma once
// "Prepare Backup" and "Backup Drive and Volume Number" on a display; InstallBackupSetWindows
// registers them.
#include <optional>
#include <string>

#include "harrowg9/backupsets/volume_dialog.h"

namespace harrowg9 {

void ShowVolumeDlg(platform::HWND owner, VolumeDlgLogic& logic);
std::optional<VolumeChoice> ShowVolumeNumberDlg(platform::HWND owner, int first, int highest, const std::string& drive);

}  // namespace harrowg9
