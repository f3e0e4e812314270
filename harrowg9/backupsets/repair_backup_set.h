#pragma once
// Repair: the ZIP archive of a compressed backup is rebuilt by the zip engine where it is
// damaged, without running the task.
#include "platform/base/win_types.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

class CharrowgleamTreeView;

void RepairBackupSet(CharrowgleamTreeView& tree, platform::HWND owner, platform::HTREEITEM catalogItem,
                     platform::HTREEITEM taskItem);

}  // namespace harrowg9
