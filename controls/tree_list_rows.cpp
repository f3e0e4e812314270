// The shown rows: every item whose ancestors are all expanded, in display order.
#include <algorithm>

#include "controls/tree_list.h"

namespace harrowg9 {

using namespace platform;

// One step of a walk that visits parents before their children: down to the first child if
// allowed, else to the next sibling, else to the sibling of the nearest ancestor that has one. A
// nonzero within ends the climb there, so a walk started at that item stays inside its subtree.
// Returns 0 at the end; index must name an existing item.
UINT TreeList::NextInTreeOrder(UINT index, bool onlyExpanded, UINT within) const {
  const TreeListItem* item = Item(index);
  if (item->firstChild != 0 && (!onlyExpanded || (item->state & TVIS_EXPANDED))) return item->firstChild;
  for (UINT current = index; current != 0 && current != within; current = Item(current)->parent) {
    const UINT next = Item(current)->nextSibling;
    if (next != 0) return next;
  }
  return 0;
}

// The item keeps its row; every row after it is laid out again.
void TreeList::RebuildRowsFrom(UINT index) {
  // The item must be shown: a rowPlusOne of 0 would give row -1.
  const int row = static_cast<int>(Item(index)->rowPlusOne) - 1;
  for (int r = row + 1; r < s_.rowCount; ++r) {
    // Cleared before the walk, because items under a parent that has just collapsed are not
    // reached by it and would keep an old row number. With 10 rows, collapsing 3 children of row 2
    // clears rows 3 to 9 and refills 3 to 6.
    if (TreeListItem* stale = Item(s_.rows[r])) stale->rowPlusOne = 0;
  }
  int last = row;
  for (UINT current = NextInTreeOrder(index, true); current != 0; current = NextInTreeOrder(current, true)) {
    s_.rows[++last] = current;
    Item(current)->rowPlusOne = static_cast<UINT>(last + 1);
  }
  const int oldCount = s_.rowCount;
  s_.rowCount = last + 1;
  InvalidateFromRow(row);
  if (s_.rowCount != oldCount) UpdateVScroll();
}

void TreeList::RebuildRowsFromTop() {
  for (int r = 0; r < s_.rowCount; ++r) {
    if (TreeListItem* stale = Item(s_.rows[r])) stale->rowPlusOne = 0;
  }
  int last = -1;
  for (UINT current = s_.rootFirst; current != 0; current = NextInTreeOrder(current, true)) {
    s_.rows[++last] = current;
    Item(current)->rowPlusOne = static_cast<UINT>(last + 1);
  }
  const int oldCount = s_.rowCount;
  // Set before UpdateVScroll, which takes its range and the top row limit from it.
  s_.rowCount = last + 1;
  InvalidateFromRow(0);
  if (s_.rowCount != oldCount) UpdateVScroll();
}

int TreeList::GetItemRow(HTREEITEM handle) {
  Locked op(*this);
  const TreeListItem* item = Item(handle);
  return item != nullptr && item->rowPlusOne != 0 ? static_cast<int>(item->rowPlusOne) - 1 : -1;
}

HTREEITEM TreeList::GetItemAtRow(LPARAM row) {
  Locked op(*this);
  return row >= 0 && row < s_.rowCount ? s_.rows[static_cast<std::size_t>(row)] : 0;
}

int TreeList::EnsureVisible(HTREEITEM item, int column) {
  Locked op(*this);
  if (Item(item) == nullptr) return -1;
  return EnsureVisibleLocked(op.guard, static_cast<UINT>(item), column);
}

// Returns 1 when the item was already shown and 0 when ancestors had to be opened, whether or not
// that succeeded.
int TreeList::EnsureVisibleLocked(Guard& guard, UINT index, int column) {
  const ItemRef ref = RefOf(index);
  int result = 1;
  if (!IsShown(index)) {
    result = 0;
    // Nearest first: the rows are laid out once, when the farthest collapsed ancestor opens.
    for (UINT ancestor = Item(index)->parent; ancestor != 0; ancestor = Item(ancestor)->parent) {
      if (!(Item(ancestor)->state & TVIS_EXPANDED) && ToggleExpanded(guard, ancestor, false) != 0) return 0;
      // The item may be gone once ToggleExpanded returns, so it is looked up again before its
      // index is used further.
      if (Resolve(ref) == nullptr) return 0;
    }
    if (!IsShown(index)) return 0;
  }
  const int row = static_cast<int>(Item(index)->rowPlusOne) - 1;
  if (row < s_.topRow) {
    SetTopRow(row);
  } else if (row >= s_.topRow + s_.pageRows) {
    // Scrolls just far enough to make the row the last full one: row 20 with 10 rows to a page
    // gives top row 11.
    SetTopRow(std::clamp(row - s_.pageRows + 1, 0, TopRowLimit()));
  }
  if (column >= 0 && column < s_.columnCount) ScrollColumnIntoView(column);
  return result;
}

// The column's left edge, and as much of its right edge as fits.
void TreeList::ScrollColumnIntoView(int column) {
  int x = s_.scrollX;
  // The right edge is tried first and the left edge then overrules it. For a column from 150 to
  // 400 in a client width of 200, x goes from 0 to 200 and back to 150.
  if (s_.columnX[column + 1] - x > s_.clientWidth) x = s_.columnX[column + 1] - s_.clientWidth;
  if (s_.columnX[column] < x) x = s_.columnX[column];
  x = std::min(x, s_.columnX[s_.columnCount] - s_.clientWidth / 2);
  SetScrollX(std::max(x, 0));
}

}  // namespace harrowg9
