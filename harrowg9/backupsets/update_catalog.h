#pragma once
// Update Catalog: a backup that was moved is recorded at its new place, in the catalog and in
// the task's job file, without running the task. Both files change, or neither.
#include <string>

#include "platform/base/win_types.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

class CharrowgleamTreeView;

// The catalog node and its task's node of `tree`; an empty `newPath` asks for it (browsing for
// an archive starts in `openFolder`). Everything the user needs to know is shown.
void UpdateCatalog(CharrowgleamTreeView& tree, platform::HWND owner, platform::HTREEITEM catalogItem,
                   platform::HTREEITEM taskItem, const std::string& newPath, const std::string& openFolder = {});

}  // namespace harrowg9
