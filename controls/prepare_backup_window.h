#pragma once
// "Prepare Backup" as the task tree and the task wizard open it for a task script. The dialog
// lives above them, so the program registers what opens it.
#include <functional>
#include <string>

#include "platform/base/win_types.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

// `taskItem`: the task's tree node, 0 when opened from the wizard.
using PrepareBackupOpener =
    std::function<void(platform::HWND owner, const std::string& scriptPath, platform::HTREEITEM taskItem)>;
void SetPrepareBackupOpener(PrepareBackupOpener opener);

// False when nothing is registered to open it.
bool OpenPrepareBackup(platform::HWND owner, const std::string& scriptPath, platform::HTREEITEM taskItem);

}  // namespace harrowg9
