// Clicks: buttons expand, check boxes toggle, items and cells are selected (with Shift and Ctrl
// ranges under multiple selection), double clicks expand, and the parent hears of each click.
#include <algorithm>
#include <cstdint>

#include "controls/tree_list.h"
#include "controls/tree_list_edit_modes.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kClearOthers = 0x8000;
constexpr UINT kItemPart = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT kCellPart = TLHT_ONCELLICON | TLHT_ONCELLTEXT;

bool IsLeft(UINT message) { return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK; }
bool IsDoubleClick(UINT message) { return message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK; }

}  // namespace

bool TreeList::KeyHeld(WPARAM key) const { return shownIn_ != nullptr && shownIn_->KeyHeld(key); }

void TreeList::TakeFocus(Guard& guard) {
  if (s_.focused || shownIn_ == nullptr) return;
  guard.unlock();
  shownIn_->TakeFocus();
  guard.lock();
}

void TreeList::NotifyCode(Guard& guard, UINT code) {
  NMHDR record;
  record.code = code;
  Notify(guard, record);
}

void TreeList::ClearHotMarks() {
  if (s_.hotItem == 0) return;
  if (TreeListItem* item = Item(s_.hotItem)) item->flags &= ~kHotFlag;
  if (TreeListCell* cell = Cell(s_.hotItem, s_.hotColumn)) cell->flags &= ~kHotFlag;
  InvalidateCell(s_.hotItem, s_.hotColumn);
  s_.hotItem = 0;
  s_.hotColumn = 0;
}

void TreeList::SetHotMarks(UINT index, int column) {
  ClearHotMarks();
  TreeListItem* item = Item(index);
  if (item == nullptr) return;
  if (column == 0) {
    item->flags |= kHotFlag;
  } else if (TreeListCell* cell = CellCreated(index, column)) {
    cell->flags |= kHotFlag;
  }
  s_.hotItem = index;
  s_.hotColumn = column;
  InvalidateCell(index, column);
}

int TreeList::ShownRowOf(UINT index) const {
  for (const TreeListItem* item = Item(index); item != nullptr; item = Item(item->parent)) {
    if (item->rowPlusOne != 0) return static_cast<int>(item->rowPlusOne) - 1;
  }
  return -1;
}

bool TreeList::ToggleCheckBox(Guard& guard, UINT index, POINT at, bool notify) {
  const ItemRef ref = RefOf(index);
  const TreeListItem* item = Resolve(ref);
  if (item == nullptr) return false;
  UINT state = 0;
  if (s_.exStyle & TLS_EX_BITCHECKBOX) {
    state = (item->state ^ 0x1000) & TVIS_STATEIMAGEMASK;
  } else {
    state = (item->state & 0x1000) ? 0x2000 : 0x1000;
  }
  if (ChangeItemState(guard, index, 0, state, TVIS_STATEIMAGEMASK) < 0 || Resolve(ref) == nullptr) return false;
  if (!notify) return true;
  NMTREEVIEW changed;
  changed.hdr.code = TLN_CELLSTATECHANGED;
  FillItemRecord(changed.itemNew, index, 0, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
  changed.ptDrag = at;
  Notify(guard, changed.hdr);
  return Resolve(ref) != nullptr;
}

void TreeList::PassSelectionToHidden(Guard& guard, UINT index, UINT action) {
  const ItemRef ref = RefOf(index);
  const TreeListItem* item = Resolve(ref);
  if (item == nullptr || (item->state & TVIS_EXPANDED) || item->firstChild == 0) return;
  const bool selected = (item->state & TVIS_SELECTED) != 0;
  for (UINT next = NextInTreeOrder(index, false, index); next != 0;) {
    const ItemRef nextRef = RefOf(next);
    if (const TreeListItem* hidden = Item(next); ((hidden->state & TVIS_SELECTED) != 0) != selected)
      ToggleSelected(guard, next, action);
    if (Resolve(ref) == nullptr || Resolve(nextRef) == nullptr) return;
    next = NextInTreeOrder(next, false, index);
  }
}

void TreeList::MouseButton(UINT message, WPARAM keys, int x, int y) {
  Locked op(*this);
  Guard& guard = op.guard;
  if (!s_.enabled) return;
  TakeFocus(guard);
  TVHITTESTINFO hit;
  hit.pt = POINT{x, y};
  const UINT index = static_cast<UINT>(HitTestLocked(hit));
  const UINT flags = hit.flags;
  const bool left = IsLeft(message);
  if (index != 0) {
    const UINT itemPart = kItemPart | ((s_.style & TVS_FULLROWSELECT) ? TVHT_ONITEMRIGHT : 0u);
    const UINT cellPart = kCellPart | ((s_.style & TVS_FULLROWSELECT) ? TLHT_ONCELLRIGHT : 0u);
    if (flags == TVHT_ONITEMBUTTON) {
      if (left) {
        TreeListItem* item = Item(index);
        if ((item->state & TVIS_EXPANDED) && (item->state & TVIS_EXPANDPARTIAL)) {
          item->state &= ~TVIS_EXPANDPARTIAL;
          InvalidateRow(index);
        } else {
          ExpandLocked(guard, index, TVE_TOGGLE);
        }
      }
    } else if (flags == TVHT_ONITEMSTATEICON) {
      if (left && (s_.style & TVS_CHECKBOXES)) ToggleCheckBox(guard, index, POINT{x, y}, true);
    } else if (flags & itemPart) {
      ClickOnItem(guard, message, keys, index, 0, false, flags, POINT{x, y});
    } else if ((flags & 0x00FFFFFF & cellPart) != 0) {
      const int column = (s_.exStyle & TLS_EX_CELLSELECT) ? static_cast<int>(flags >> 24) : 0;
      ClickOnItem(guard, message, keys, index, column, true, flags, POINT{x, y});
    }
  }
  const UINT code = message == WM_LBUTTONDOWN     ? NM_CLICK
                    : message == WM_LBUTTONDBLCLK ? NM_DBLCLK
                    : message == WM_RBUTTONDOWN   ? NM_RCLICK
                                                  : NM_RDBLCLK;
  NotifyCode(guard, code);
}

void TreeList::ClickOnItem(Guard& guard, UINT message, WPARAM keys, UINT index, int column, bool onCell,
                           UINT hitFlags, POINT at) {
  const bool left = IsLeft(message);
  const bool multiple = (s_.exStyle & TLS_EX_MULTISELECT) != 0;
  const bool selected = (Item(index)->state & TVIS_SELECTED) != 0;
  if (!(s_.style & TVS_DISABLEDRAGDROP) && !IsDoubleClick(message)) {
    s_.dragButtons = left ? 1 : 2;
    s_.dragItem = index;
    s_.dragColumn = column;
  }
  if (multiple && !onCell) {
    if (!left && selected && s_.selectedCount > 1) return;
    if (message == WM_LBUTTONDOWN && !(keys & (MK_SHIFT | MK_CONTROL)) && selected && s_.selectedCount > 0) {
      s_.clickPending = true;
      return;
    }
    if (left && (keys & MK_SHIFT)) {
      ShiftClick(guard, message, index);
      return;
    }
  }
  if (multiple && (keys & MK_CONTROL)) {
    if (!onCell) {
      s_.anchor = index;
      s_.anchorSet = true;
    }
    if (selected && left) {
      const ItemRef ref = RefOf(index);
      Select(guard, 0, 0, TVC_BYMOUSE);
      if (Resolve(ref) == nullptr) return;
      if (Item(index)->state & TVIS_SELECTED) ToggleSelected(guard, index, TVC_BYMOUSE);
      PassSelectionToHidden(guard, index, TVC_BYMOUSE);
      if (Resolve(ref) != nullptr) SetHotMarks(index, column);
      return;
    }
  }
  ClearHotMarks();
  const ItemRef ref = RefOf(index);
  Select(guard, index, column, (keys & MK_CONTROL) ? TVC_BYMOUSE : (TVC_BYMOUSE | kClearOthers));
  if (Resolve(ref) == nullptr) return;
  EnsureVisibleLocked(guard, index, column);
  if (Resolve(ref) == nullptr) return;
  const LPARAM point = static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(at.y)) << 16) |
                                          static_cast<std::uint16_t>(at.x));
  const int hitColumn = static_cast<int>(hitFlags >> 24);
  const UINT editFlags =
      onCell && hitColumn < s_.columnCount ? s_.columns[static_cast<std::size_t>(hitColumn)].editFlags
      : !onCell && s_.columnCount > 0      ? s_.columns[0].editFlags
                                           : 0u;
  if (onCell) {
    const bool onIcon = (hitFlags & TLHT_ONCELLICON) != 0;
    if (message == WM_LBUTTONDOWN && onIcon && (editFlags & kEditOnIconClick)) {
      StartEdit(guard, kEditByIcon, point);
    } else if (message == WM_LBUTTONDBLCLK && (editFlags & kEditOnDoubleClick)) {
      StartEdit(guard, onIcon ? kEditByIcon : kEditByDoubleClick, point);
    }
    return;
  }
  if (message == WM_LBUTTONDBLCLK && (editFlags & kEditOnDoubleClick)) {
    StartEdit(guard, kEditByDoubleClick, point);
    return;
  }
  if (message == WM_LBUTTONDBLCLK) {
    // A double click on the label opens or closes the branch; a partly open one only opens fully.
    TreeListItem* item = Item(index);
    if ((item->state & TVIS_EXPANDED) && (item->state & TVIS_EXPANDPARTIAL)) {
      item->state &= ~TVIS_EXPANDPARTIAL;
      InvalidateRow(index);
    } else if (item->firstChild != 0 || (item->flags & kShowButton)) {
      ExpandLocked(guard, index, TVE_TOGGLE);
    }
  }
}

void TreeList::ShiftClick(Guard& guard, UINT message, UINT index) {
  (void)message;
  const UINT start = s_.caretItem != 0 ? s_.caretItem : (s_.anchorSet ? s_.hotItem : 0);
  const ItemRef clickedRef = RefOf(index);
  if (start == 0 || !IsShown(start) || !IsShown(index)) {
    Select(guard, index, 0, TVC_BYMOUSE | kClearOthers);
    return;
  }
  if (s_.selectedCount <= 1) s_.anchor = start;
  if (s_.anchorSet) {
    Select(guard, index, 0, TVC_BYMOUSE | kClearOthers);
    if (Resolve(clickedRef) != nullptr) EnsureVisibleLocked(guard, index, -1);
    if (TreeListItem* anchor = Item(s_.anchor); anchor != nullptr && !(anchor->state & TVIS_SELECTED))
      ToggleSelected(guard, s_.anchor, TVC_BYKEYBOARD);
    s_.anchorSet = false;
    return;
  }
  const int startRow = static_cast<int>(Item(start)->rowPlusOne) - 1;
  const int clickedRow = static_cast<int>(Item(index)->rowPlusOne) - 1;
  const int anchorRow = ShownRowOf(s_.anchor);
  Select(guard, index, 0, TVC_BYMOUSE);
  if (Resolve(clickedRef) == nullptr) return;
  const int step = clickedRow >= startRow ? 1 : -1;
  // The start row stays as it is when the anchor lies behind it, seen from the clicked row.
  int row = startRow;
  if (anchorRow >= 0 && anchorRow != startRow && (step > 0 ? anchorRow < startRow : anchorRow > startRow)) row += step;
  for (; row != clickedRow + step; row += step) {
    if (row < 0 || row >= s_.rowCount) break;
    const UINT walked = s_.rows[static_cast<std::size_t>(row)];
    if (walked == s_.caretItem) continue;
    if (walked == s_.anchor && (Item(walked)->state & TVIS_SELECTED)) continue;
    ToggleSelected(guard, walked, TVC_BYMOUSE);
    PassSelectionToHidden(guard, walked, TVC_BYMOUSE);
    if (Resolve(clickedRef) == nullptr) return;
  }
  SetHotMarks(index, 0);
  Select(guard, index, 0, TVC_BYMOUSE);
  if (Resolve(clickedRef) != nullptr) EnsureVisibleLocked(guard, index, -1);
}

void TreeList::MouseButtonUp(UINT message, WPARAM keys, int x, int y) {
  if (message == WM_RBUTTONUP) {
    Locked op(*this);
    s_.dragButtons &= ~2u;
    return;
  }
  bool pending = false;
  {
    Locked op(*this);
    s_.dragButtons &= ~1u;
    pending = s_.clickPending;
    s_.clickPending = false;
  }
  // The plain click on a selected item that waited for the release: now it selects only that item.
  if (pending) {
    Locked op(*this);
    TVHITTESTINFO hit;
    hit.pt = POINT{x, y};
    const UINT index = static_cast<UINT>(HitTestLocked(hit));
    if (index != 0 && (hit.flags & (kItemPart | TVHT_ONITEMRIGHT))) {
      ClearHotMarks();
      Select(op.guard, index, 0, TVC_BYMOUSE | kClearOthers);
      (void)keys;
    }
  }
}

}  // namespace harrowg9
