#pragma once
// The main window's "Default Options" sheet: every page of the program's options in its
// global mode, OK storing what the pages shown hold. While it is open, the first status pane
// names it; its former text comes back afterwards.
#include "harrowg9/views/task_tree_outputs.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// The sheet's result (IDOK, IDCANCEL; -1 when no sheet could be shown). statusPanes may be null.
int RunDefaultOptionsSheet(platform::HWND owner, CharrowgleamTreeView& tree, StatusPaneSink* statusPanes);

// Whether a folder lies inside another (or is it), without regard to case: moving a folder's
// files there would copy them into themselves.
bool FolderIsWithin(const std::string& folder, const std::string& container);

}  // namespace harrowg9
