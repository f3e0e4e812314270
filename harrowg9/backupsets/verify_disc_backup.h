#pragma once
// Verify CD/DVD Backup: the files of a disc backup are compared with the MD5 digests its
// catalog keeps, without running the task. Nothing is changed.
#include "platform/base/win_types.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

class CharrowgleamTreeView;

void VerifyDiscBackupOffline(CharrowgleamTreeView& tree, platform::HWND owner, platform::HTREEITEM catalogItem,
                             platform::HTREEITEM taskItem);

}  // namespace harrowg9
