#pragma once
// The options sheet's window: the page tree on the left (the sheet's tree width), the page frame
// with the shown page on its right, OK, Cancel and Help below; no Apply button. Ctrl+Tab and
// Ctrl+Shift+Tab step through the tree. Without the tree the pages lie on tabs, and the steps
// go from tab to tab. Main thread.
#include <memory>

#include "controls/tree_prop_sheet.h"

namespace harrowg9 {

// The designed ids of the page tree and the page frame, apart from the sheet's buttons.
constexpr int kPageTreeId = 32494;
constexpr int kPageFrameId = 0xFFFF;
// The tabs, when the sheet shows its pages without the tree.
constexpr int kPageTabsId = 0x3020;

std::unique_ptr<TreeSheetWindow> MakeTreeSheetDialog(CTreePropSheet& sheet);

}  // namespace harrowg9
