#pragma once
// Repair Incomplete Catalog: the catalog of a run that did not finish gets its entries from the
// backup itself (the archive's members, or the plain copies its file list names).
#include "platform/base/win_types.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

class CharrowgleamTreeView;

void RepairIncompleteCatalog(CharrowgleamTreeView& tree, platform::HWND owner, platform::HTREEITEM catalogItem,
                             platform::HTREEITEM taskItem);

}  // namespace harrowg9
