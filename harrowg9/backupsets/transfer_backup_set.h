#pragma once
// Copy, move, burn or mail one backup set of a task without running the task. A ZIP set is its
// archive; a plain-copy set is the files its catalog lists, across the set's volumes.
#include "platform/base/win_types.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

class CharrowgleamTreeView;

enum class TransferMode { kCopy = 0, kMove = 1, kBurn = 2, kMail = 3 };

// The catalog node and its task's node of `tree`. Every outcome is shown to the user. A move
// deletes the sources only once every file was copied, then records the new place in the
// catalog; a move that stops or skips a file leaves the set where it was.
void TransferBackupSet(CharrowgleamTreeView& tree, platform::HWND owner, platform::HTREEITEM catalogItem,
                       platform::HTREEITEM taskItem, TransferMode mode);

}  // namespace harrowg9
