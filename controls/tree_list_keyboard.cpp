// Keys: moving the caret by rows and columns (Shift extends a multiple selection), opening and
// closing branches, ticking check boxes, and scrolling with Ctrl without moving the caret.
#include <algorithm>

#include "controls/tree_list.h"
#include "controls/tree_list_edit_modes.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {

using namespace platform;

namespace {

// Handles a key press in a fixed order: focus, then the caret move or scroll, then TVN_KEYDOWN to
// the parent, so the parent is told after the key has taken effect. Return goes its own way, with
// NM_RETURN and possibly an edit. Caret moves work out a target row and column, clamp them, select
// the target and then adjust the rest of a multiple selection from the anchor. Targets are
// resolved again after calls that may let the parent delete items.
constexpr UINT kClearOthers = 0x8000;
constexpr int kHorizontalKeyStep = 16;

}  // namespace

void TreeList::KeyDown(WPARAM key, LPARAM keyData) {
  // Both keys are asked for before the lock is taken, as the window expects KeyHeld to be called
  // with the control unlocked.
  const bool shift = KeyHeld(VK_SHIFT);
  const bool control = KeyHeld(VK_CONTROL);
  Locked op(*this);
  Guard& guard = op.guard;
  if (!s_.enabled) return;
  TakeFocus(guard);
  s_.keyHandled = false;
  if (key == VK_RETURN) {
    NMTVKEYDOWN record;
    record.hdr.code = NM_RETURN;
    record.wVKey = static_cast<WORD>(key);
    record.flags = static_cast<UINT>(keyData);
    Notify(guard, record.hdr);
    // Checked after the notification, as the parent may have moved the caret or changed the
    // columns.
    if (s_.caretColumn < s_.columnCount && s_.columns[static_cast<std::size_t>(s_.caretColumn)].editMode != 0)
      StartEdit(guard, control ? kEditByIcon : UINT{VK_RETURN}, control ? 0 : keyData);
    return;
  }
  if (!control || shift) {
    MoveCaretByKey(guard, key, shift);
  } else {
    ScrollByKey(guard, key);
  }
  NMTVKEYDOWN record;
  record.hdr.code = TVN_KEYDOWN;
  record.wVKey = static_cast<WORD>(key);
  record.flags = static_cast<UINT>(keyData);
  // A nonzero answer marks the key as handled; it does not undo the move already made.
  s_.keyHandled = Notify(guard, record.hdr) != 0;
}

void TreeList::MoveCaretByKey(Guard& guard, WPARAM key, bool shift) {
  int row = 0;
  int column = s_.caretColumn;
  const UINT previousCaret = s_.caretItem;
  if (s_.caretItem != 0) {
    // A caret that is not in a shown row counts as row 0. Without a caret the hot item is the
    // starting point.
    row = std::max(ShownRowOf(s_.caretItem), 0);
  } else if (s_.hotItem != 0) {
    row = std::max(ShownRowOf(s_.hotItem), 0);
    column = s_.hotColumn;
    if (s_.selectedCount <= 1) ClearHotMarks();
  }
  const int startRow = row;
  const int startColumn = column;
  const UINT current = row < s_.rowCount ? s_.rows[static_cast<std::size_t>(row)] : 0;
  const bool cellSelect = (s_.exStyle & TLS_EX_CELLSELECT) && s_.columnCount > 1;
  const auto parentRow = [&] {
    const TreeListItem* item = Item(current);
    return item != nullptr && item->parent != 0 ? ShownRowOf(item->parent) : 0;
  };
  // A page keeps one row in view: with 10 rows the step is 9. It is at least 1, so the key still
  // moves in a tiny window.
  const int page = std::max(s_.pageRows - 1, 1);
  switch (key) {
    case VK_BACK: row = parentRow(); break;
    case VK_HOME: row = 0; break;
    case VK_END: row = s_.rowCount - 1; break;
    case VK_UP: --row; break;
    case VK_DOWN: ++row; break;
    case VK_PRIOR: row -= page; break;
    case VK_NEXT: row += page; break;
    case VK_LEFT:
      if (cellSelect) {
        // Going past the first or last column is stopped by the clamp below and does not change
        // rows.
        --column;
      } else if (const TreeListItem* item = Item(current);
                 item != nullptr && (item->state & TVIS_EXPANDED) && item->firstChild != 0 && (item->flags & kShowButton)) {
        ExpandLocked(guard, current, TVE_COLLAPSE);
        return;
      } else {
        row = parentRow();
      }
      break;
    case VK_RIGHT:
      if (cellSelect) {
        ++column;
      } else if (const TreeListItem* item = Item(current); item != nullptr && !(item->state & TVIS_EXPANDED)) {
        // A closed item without a button stays where it is: Right moves down only from an expanded
        // item.
        if (item->flags & kShowButton) ExpandLocked(guard, current, TVE_EXPAND);
        return;
      } else {
        ++row;
      }
      break;
    case VK_SPACE:
      if (column == 0 && (s_.style & TVS_CHECKBOXES) && s_.caretItem != 0)
        ToggleCheckBox(guard, s_.caretItem, POINT{}, false);
      return;
    default:
      return;
  }
  if (s_.rowCount == 0) return;
  column = std::clamp(column, 0, (s_.exStyle & TLS_EX_CELLSELECT) ? std::max(s_.columnCount - 1, 0) : 0);
  row = std::clamp(row, 0, s_.rowCount - 1);
  // Without a previous caret the move goes on even to the same place, so the first key selects the
  // starting row.
  if (row == startRow && column == startColumn && previousCaret != 0) return;

  if (s_.selectedCount <= 1) {
    // With at most one item selected a new range begins here. With more selected the anchor stays,
    // so repeated Shift moves measure from the same end.
    s_.anchor = previousCaret != 0 ? previousCaret : s_.hotItem;
  } else {
    ClearHotMarks();
  }
  const UINT target = s_.rows[static_cast<std::size_t>(row)];
  const ItemRef targetRef = RefOf(target);
  const bool clearOthers = !shift || s_.anchorSet;
  if (Select(guard, target, column, TVC_BYKEYBOARD | (clearOthers ? kClearOthers : 0u)) == 0) return;
  if (Resolve(targetRef) == nullptr) return;
  if (!(s_.style & TVS_NOSCROLL)) EnsureVisibleLocked(guard, target, column);
  if (s_.anchorSet) {
    // The range from the anchor to the new caret, hidden items included.
    const int anchorRow = ShownRowOf(s_.anchor);
    const int targetRow = ShownRowOf(target);
    UINT first = anchorRow <= targetRow ? s_.anchor : target;
    const UINT last = anchorRow <= targetRow ? target : s_.anchor;
    // Walks the tree rather than the rows, which leave out items under closed parents. It stops
    // early if a notification removed the target.
    for (UINT walked = first; walked != 0; walked = NextInTreeOrder(walked, false)) {
      if (const TreeListItem* item = Item(walked); item != nullptr && !(item->state & TVIS_SELECTED))
        ToggleSelected(guard, walked, TVC_BYKEYBOARD);
      if (walked == last || Resolve(targetRef) == nullptr) break;
    }
    s_.anchorSet = false;
    return;
  }
  if (!(s_.exStyle & TLS_EX_MULTISELECT) || !shift || previousCaret == 0) return;
  const int step = row >= startRow ? 1 : -1;
  const int anchorRow = ShownRowOf(s_.anchor);
  // Select has dealt with the target, so the walk covers the rows left behind. With the anchor at
  // 5, moving from 6 to 7 toggles nothing here, while going back from 7 to 6 toggles 7 off.
  int walkedRow = startRow;
  // The previous caret keeps its state when the anchor lies behind it in the direction of the move.
  if (anchorRow >= 0 && (step > 0 ? anchorRow < startRow : anchorRow > startRow)) walkedRow += step;
  for (; walkedRow != row + step; walkedRow += step) {
    // The target and the anchor keep their state; toggling either would undo the ends of the
    // range.
    if (walkedRow == row || walkedRow == anchorRow || walkedRow < 0 || walkedRow >= s_.rowCount) continue;
    const UINT walked = s_.rows[static_cast<std::size_t>(walkedRow)];
    ToggleSelected(guard, walked, TVC_BYKEYBOARD);
    PassSelectionToHidden(guard, walked, TVC_BYKEYBOARD);
    if (Resolve(targetRef) == nullptr) return;
  }
}

void TreeList::ScrollByKey(Guard& guard, WPARAM key) {
  if (key == VK_SPACE) {
    if (const TreeListItem* item = Item(s_.caretItem); item != nullptr && (item->flags & kShowButton))
      ExpandLocked(guard, s_.caretItem, TVE_TOGGLE);
    return;
  }
  if (s_.style & TVS_NOSCROLL) return;
  int top = s_.topRow;
  int x = s_.scrollX;
  switch (key) {
    case VK_PRIOR: top -= s_.pageRows; break;
    case VK_NEXT: top += s_.pageRows; break;
    // With fewer rows than a page this is negative, for example 6 - 10 = -4, and the clamp below
    // makes it 0.
    case VK_END: top = s_.rowCount - s_.pageRows; break;
    case VK_HOME: top = 0; break;
    case VK_UP: --top; break;
    case VK_DOWN: ++top; break;
    case VK_LEFT: x -= kHorizontalKeyStep; break;
    case VK_RIGHT: x += kHorizontalKeyStep; break;
    default: return;
  }
  SetTopRow(std::clamp(top, 0, TopRowLimit()));
  SetScrollX(std::clamp(x, 0, std::max(HScrollLimit(), 0)));
}

}  // namespace harrowg9
