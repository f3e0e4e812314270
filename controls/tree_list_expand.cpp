// Expanding and collapsing items, with the parent asked first.
#include "controls/tree_list.h"

namespace harrowg9 {

using namespace platform;

BOOL TreeList::Expand(HTREEITEM item, UINT code) {
  Locked op(*this);
  if (Item(item) == nullptr) return FALSE;
  return ExpandLocked(op.guard, static_cast<UINT>(item), code);
}

// The index must name an existing item, since it is used without a null check; Expand tests that
// first. The low four bits of code choose the action, the higher ones modify it.
BOOL TreeList::ExpandLocked(Guard& guard, UINT index, UINT code) {
  TreeListItem* item = Item(index);
  // Taken before any notification, so that CollapseReset can tell whether the item still exists
  // afterwards.
  const ItemRef ref = RefOf(index);
  const bool expanded = (item->state & TVIS_EXPANDED) != 0;
  const bool partial = (code & TVE_EXPANDPARTIAL) != 0;
  switch (code & 0xF) {
    case TVE_COLLAPSE: {
      int result = 0;
      if (expanded) {
        result = ToggleExpanded(guard, index, false);
      } else {
        item->state &= ~TVIS_EXPANDPARTIAL;
        InvalidateRow(index);
      }
      // The children go whether or not the parent let the item collapse.
      if ((code & TVE_COLLAPSERESET) && result != -1) CollapseReset(guard, ref);
      // A refused collapse (1) and an item that vanished (-1) both answer FALSE, even if the reset
      // above removed the children.
      return result == 0 ? TRUE : FALSE;
    }
    case TVE_EXPAND:
      if (!expanded) return ToggleExpanded(guard, index, partial) == 0 ? TRUE : FALSE;
      // An item already expanded changes only its partial bit, so the parent is not notified.
      item->state = partial ? (item->state | TVIS_EXPANDPARTIAL) : (item->state & ~TVIS_EXPANDPARTIAL);
      InvalidateRow(index);
      return TRUE;
    case TVE_TOGGLE:
      // Toggling a partly expanded item makes it fully expanded instead of collapsing it.
      if (expanded && (item->state & TVIS_EXPANDPARTIAL)) {
        item->state &= ~TVIS_EXPANDPARTIAL;
        InvalidateRow(index);
        return TRUE;
      }
      return ToggleExpanded(guard, index, partial && !expanded) == 0 ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

void TreeList::CollapseReset(Guard& guard, const ItemRef& ref) {
  TreeListItem* item = Resolve(ref);
  if (item == nullptr) return;
  // The count has to follow here, because the next assignment replaces the whole state, selected
  // bit included.
  if (item->state & TVIS_SELECTED) --s_.selectedCount;
  item->state = TVIS_EXPANDEDONCE;
  InvalidateRow(ref.index);
  // The item is resolved again on each pass, as a deletion may take it away too. A failed deletion
  // ends the loop, which would otherwise retry the same last child forever.
  while ((item = Resolve(ref)) != nullptr && item->lastChild != 0) {
    if (!DeleteSubtree(guard, item->lastChild, true)) break;
  }
}

// Returns 0 when done, 1 when the parent refused, and -1 when the item no longer exists after a
// notification.
int TreeList::ToggleExpanded(Guard& guard, UINT index, bool partial) {
  const ItemRef ref = RefOf(index);
  // Read once, before the state changes: the second notice is built after the bit has flipped and
  // must still report the same action.
  const bool expand = !(Item(index)->state & TVIS_EXPANDED);
  const auto stateAfter = [&](UINT state) {
    return (state & ~(TVIS_EXPANDED | TVIS_EXPANDPARTIAL)) | (expand ? TVIS_EXPANDED : 0u) |
           (partial ? TVIS_EXPANDPARTIAL : 0u);
  };
  // The parent is told the state the item will have; after a collapse without the expanded-once bit.
  const auto notice = [&](UINT code) {
    NMTREEVIEW record;
    record.hdr.code = code;
    record.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    FillItemRecord(record.itemNew, index, 0, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    record.itemNew.state = stateAfter(record.itemNew.state);
    if (!expand) record.itemNew.state &= ~TVIS_EXPANDEDONCE;
    return record;
  };

  NMTREEVIEW expanding = notice(TVN_ITEMEXPANDING);
  const LRESULT refused = Notify(guard, expanding.hdr);
  // The parent may have deleted the item while handling the notice, so it is looked up again
  // before its state is written.
  TreeListItem* item = Resolve(ref);
  if (item == nullptr) return -1;
  if (refused != 0) return 1;

  item->state = stateAfter(item->state);
  // An item without a row has no visible children either, so the row list stays as it is.
  if (item->rowPlusOne != 0) RebuildRowsFrom(index);
  InvalidateRow(index);

  NMTREEVIEW expanded = notice(TVN_ITEMEXPANDED);
  Notify(guard, expanded.hdr);
  MoveCaretToShownAncestor(guard);
  return Resolve(ref) != nullptr ? 0 : -1;
}

// After a collapse the caret may sit on a hidden item. The nearest shown ancestor is selected
// instead; if there is none, the caret stays.
void TreeList::MoveCaretToShownAncestor(Guard& guard) {
  if (s_.caretItem == 0 || IsShown(s_.caretItem)) return;
  UINT ancestor = Item(s_.caretItem)->parent;
  while (ancestor != 0 && !IsShown(ancestor)) ancestor = Item(ancestor)->parent;
  if (ancestor != 0) Select(guard, ancestor, 0, TVC_UNKNOWN);
}

}  // namespace harrowg9
