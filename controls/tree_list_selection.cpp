// Selection made by the program: the caret item and cell, several selected items, the drop
// highlight. The parent may refuse a change (TVN_SELCHANGING) and hears of every change made.
#include <algorithm>
#include <utility>
#include <vector>

#include "controls/tree_list.h"

namespace harrowg9 {

using namespace platform;

namespace {

// Added by the control to an action: the other selected items are cleared first.
constexpr UINT kClearOthers = 0x8000;

constexpr UINT kSelectionMask = TLIF_COLUMN | TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;

}  // namespace

// Item 0 clears the caret or the drop highlight; the first visible row needs an existing item.
BOOL TreeList::SelectItem(UINT code, HTREEITEM item) {
  Locked op(*this);
  switch (code) {
    case TVGN_CARET:
      if (item != 0 && Item(item) == nullptr) return FALSE;
      return Select(op.guard, static_cast<UINT>(item), 0, TVC_UNKNOWN) != 0 ? TRUE : FALSE;
    case TVGN_DROPHILITE:
      return SetDropCellLocked(0, item);
    case TVGN_FIRSTVISIBLE: {
      if (Item(item) == nullptr) return FALSE;
      // The item is resolved anew after EnsureVisibleLocked instead of keeping a pointer across
      // it. rowPlusOne is 0 for an item without a row, and row 6 is stored as 7.
      const ItemRef ref = RefOf(static_cast<UINT>(item));
      EnsureVisibleLocked(op.guard, ref.index, -1);
      if (const TreeListItem* shown = Resolve(ref); shown != nullptr && shown->rowPlusOne != 0)
        SetTopRow(std::min(static_cast<int>(shown->rowPlusOne) - 1, TopRowLimit()));
      return FALSE;
    }
    default:
      return FALSE;
  }
}

BOOL TreeList::SelectCell(HTREEITEM item, int column) {
  Locked op(*this);
  if (item != 0 && Item(item) == nullptr) return FALSE;
  // Without cell selection every column means the whole item, even one that is out of range.
  const int selected = (s_.exStyle & TLS_EX_CELLSELECT) ? column : 0;
  return Select(op.guard, static_cast<UINT>(item), selected, TVC_UNKNOWN) != 0 ? TRUE : FALSE;
}

BOOL TreeList::SetDropCell(int column, HTREEITEM item) {
  Locked op(*this);
  return SetDropCellLocked(column, item);
}

// The old highlight is cleared before the new place is checked, so a FALSE return leaves none at
// all. The flag sits on the item for column 0 and on the cell for other columns, and must be
// cleared where it was set.
BOOL TreeList::SetDropCellLocked(int column, HTREEITEM item) {
  if (!(s_.exStyle & TLS_EX_CELLSELECT)) column = 0;
  if (s_.dropItem != 0) {
    if (s_.dropColumn == 0) {
      if (TreeListItem* dropped = Item(s_.dropItem)) dropped->flags &= ~kDropFlag;
    } else if (TreeListCell* dropped = Cell(s_.dropItem, s_.dropColumn)) {
      dropped->flags &= ~kDropFlag;
    }
    InvalidateCell(s_.dropItem, s_.dropColumn);
    s_.dropItem = 0;
    s_.dropColumn = 0;
  }
  if (item == 0) return TRUE;
  // Column 0 passes even when columnCount is 0; with 3 columns, 1 and 2 pass as well. The handle
  // is compared with capacity before it is narrowed to an index.
  if (column < 0 || (column > 0 && column >= s_.columnCount) || item > s_.capacity) return FALSE;
  const UINT index = static_cast<UINT>(item);
  if (column == 0) {
    TreeListItem* target = Item(index);
    if (target == nullptr) return FALSE;
    target->flags |= kDropFlag;
  } else {
    TreeListCell* target = Cell(index, column);
    if (target == nullptr) return FALSE;
    target->flags |= kDropFlag;
  }
  s_.dropItem = index;
  s_.dropColumn = column;
  InvalidateCell(index, column);
  return TRUE;
}

void TreeList::DescribeSelection(TVITEM& record, UINT index, int column) const {
  FillItemRecord(record, index, column, kSelectionMask);
  record.cChildren = column;
}

// Returns 0 if the change is refused or impossible, 1 if it is made or not needed, and 2 if single
// expansion ran too. Index 0 takes the caret away. The parent's handlers may change the list
// during a notification, so what was looked up before one is checked again after it.
int TreeList::Select(Guard& guard, UINT index, int column, UINT action) {
  if (column < 0 || (column > 0 && column >= s_.columnCount)) return 0;
  if (index != 0 && Item(index) == nullptr) return 0;
  const bool multiple = (s_.exStyle & TLS_EX_MULTISELECT) != 0;
  if (index == s_.caretItem && column == s_.caretColumn && (s_.selectedCount <= 1 || !multiple)) return 1;

  const ItemRef wanted = RefOf(index);
  // With several selectable, a plain selection adds to the others and the old caret stays selected.
  const bool keepOld = multiple && !(action & kClearOthers);
  // The old caret is skipped here and deselected further down. With 2, 5 and 7 selected, caret 5
  // and index 9, items 7 and 2 are toggled off, each with its own notifications; then 5 loses its
  // bit and 9 gets it, so the count goes 3, 2, 1, 0, 1. An item whose change the parent refuses
  // stays selected.
  if (multiple && (action & kClearOthers) && s_.selectedCount > 1) {
    for (UINT other = s_.capacity; other >= 1 && s_.selectedCount > 0; --other) {
      const TreeListItem* item = Item(other);
      if (item != nullptr && (item->state & TVIS_SELECTED) && other != s_.caretItem)
        ToggleSelected(guard, other, action & ~kClearOthers);
    }
    if (index != 0 && Resolve(wanted) == nullptr) return 0;
  }

  // Taken only now, since handlers called while the others were cleared may have moved the caret.
  const ItemRef oldRef = RefOf(s_.caretItem);
  const int oldColumn = s_.caretColumn;
  NMTREEVIEW changing;
  changing.hdr.code = TVN_SELCHANGING;
  changing.action = action & ~kClearOthers;
  if (!keepOld && oldRef.index != 0) {
    DescribeSelection(changing.itemOld, oldRef.index, oldColumn);
    changing.itemOld.state |= TVIS_SELECTED;
  }
  if (index != 0) {
    DescribeSelection(changing.itemNew, index, column);
    changing.itemNew.state |= TVIS_SELECTED;
  }
  if (Notify(guard, changing.hdr) != 0) return 0;
  // The parent may have deleted the item or columns when asked, so both are checked before
  // anything is changed.
  if (index != 0 && Resolve(wanted) == nullptr) return 0;
  if (column > 0 && column >= s_.columnCount) return 0;

  // The caret as it is now: the parent may have moved it meanwhile.
  if (TreeListItem* old = Item(s_.caretItem)) {
    // The count moves only together with the bit; a caret that is already unselected must not
    // lower it.
    if (!keepOld && (old->state & TVIS_SELECTED)) {
      old->state &= ~TVIS_SELECTED;
      --s_.selectedCount;
    }
    InvalidateRow(s_.caretItem);
  }
  s_.caretItem = 0;
  s_.caretColumn = 0;
  if (index != 0) {
    TreeListItem* item = Item(index);
    if (!(item->state & TVIS_SELECTED)) {
      item->state |= TVIS_SELECTED;
      ++s_.selectedCount;
    }
    if (column > 0) CellCreated(index, column);
    s_.caretItem = index;
    s_.caretColumn = column;
    InvalidateRow(index);
  }

  NMTREEVIEW changed;
  changed.hdr.code = TVN_SELCHANGED;
  changed.action = changing.action;
  if (!keepOld && Resolve(oldRef) != nullptr) DescribeSelection(changed.itemOld, oldRef.index, oldColumn);
  if (index != 0) DescribeSelection(changed.itemNew, index, column);
  Notify(guard, changed.hdr);

  int result = 1;
  if (s_.style & TVS_SINGLEEXPAND) {
    ExpandSingleBranch(guard, changing.action, oldRef, wanted);
    result = 2;
  }
  // Uses the current caret and not index, as the handlers above may have changed it.
  if ((s_.style & TVS_SHOWSELALWAYS) && s_.caretItem != 0)
    EnsureVisibleLocked(guard, s_.caretItem, s_.caretColumn);
  return result;
}

// Flips one item's selected bit beside the caret (several selected).
int TreeList::ToggleSelected(Guard& guard, UINT index, UINT action) {
  // The caret's bit is left to Select, which changes it together with caretItem.
  if (index == s_.caretItem || Item(index) == nullptr) return 0;
  const ItemRef ref = RefOf(index);
  NMTREEVIEW changing;
  changing.hdr.code = TVN_SELCHANGING;
  changing.action = action;
  DescribeSelection(changing.itemNew, index, 0);
  // The record shows the state the item would get; the item itself is still unchanged and stays so
  // if the parent refuses.
  changing.itemNew.state ^= TVIS_SELECTED;
  if (Notify(guard, changing.hdr) != 0) return 0;
  TreeListItem* item = Resolve(ref);
  if (item == nullptr) return 0;

  // Changed before the parent hears of it, so that what it reads then is the new selection.
  item->state ^= TVIS_SELECTED;
  if (item->state & TVIS_SELECTED) {
    ++s_.selectedCount;
  } else {
    --s_.selectedCount;
  }
  InvalidateRow(index);
  NMTREEVIEW changed;
  changed.hdr.code = TVN_SELCHANGED;
  changed.action = action;
  DescribeSelection(changed.itemNew, index, 0);
  Notify(guard, changed.hdr);
  return 1;
}

// Collapses the branch of the old selection and opens the one of the new, up to where they meet.
void TreeList::ExpandSingleBranch(Guard& guard, UINT action, const ItemRef& oldRef, const ItemRef& newRef) {
  const auto describe = [&](TVITEM& record, const ItemRef& ref) {
    if (Resolve(ref) == nullptr) return;
    FillItemRecord(record, ref.index, 0, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
  };
  NMTREEVIEW single;
  single.hdr.code = TVN_SINGLEEXPAND;
  single.action = action;
  describe(single.itemOld, oldRef);
  describe(single.itemNew, newRef);
  const LRESULT skip = Notify(guard, single.hdr);

  std::vector<ItemRef> oldSide;
  std::vector<ItemRef> newSide;
  // An item gone by now counts as 0, the root. Its level of -1 puts it above the items, so both
  // climbs end there at the latest.
  UINT a = Resolve(oldRef) != nullptr ? oldRef.index : 0;
  UINT b = Resolve(newRef) != nullptr ? newRef.index : 0;
  const auto level = [&](UINT index) { return index == 0 ? -1 : static_cast<int>(Item(index)->level); };
  // The deeper side climbs, the old one on a tie. If R holds P and B, and P holds A, going from A
  // to B gathers A and P on the old side and B on the new one. R, where they meet, is in neither
  // list and keeps its state.
  while (a != b) {
    if (level(a) >= level(b)) {
      oldSide.push_back(RefOf(a));
      a = Item(a)->parent;
    } else {
      newSide.push_back(RefOf(b));
      b = Item(b)->parent;
    }
  }
  if (!(skip & TVNRET_SKIPOLD)) {
    // Runs from the old item outwards; an item that went away meanwhile is passed over.
    for (const ItemRef& ref : oldSide) {
      const TreeListItem* item = Resolve(ref);
      if (item != nullptr && (item->state & TVIS_EXPANDED)) ToggleExpanded(guard, ref.index, false);
    }
  }
  if (!(skip & TVNRET_SKIPNEW)) {
    // Reversed, so outer branches open before inner ones and the new item itself comes last.
    for (auto it = newSide.rbegin(); it != newSide.rend(); ++it) {
      const TreeListItem* item = Resolve(*it);
      if (item != nullptr && !(item->state & TVIS_EXPANDED)) ToggleExpanded(guard, it->index, false);
    }
  }
}

}  // namespace harrowg9
