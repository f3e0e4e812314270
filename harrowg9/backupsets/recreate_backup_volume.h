#pragma once
// Recreate Backup Volume: one volume of a plain-copy backup on removable media or discs written
// again from the original files its catalog names. Originals that changed since are taken (the
// catalog follows them) or the user stops; the catalog changes only after a complete volume.
#include "platform/base/win_types.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

class CharrowgleamTreeView;

void RecreateBackupVolume(CharrowgleamTreeView& tree, platform::HWND owner, platform::HTREEITEM catalogItem,
                          platform::HTREEITEM taskItem);

}  // namespace harrowg9
