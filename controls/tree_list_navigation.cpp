// Finding items: neighbours, shown rows, selected items and searches by value.
#include <cstring>

#include "controls/tree_list.h"
#include "controls/tree_list_text.h"

namespace harrowg9 {

using namespace platform;

namespace {

// TVM_GETNEXTITEM codes beyond the standard ones.
enum : UINT {
  kNextDropColumn = 12,
  kNextCaretColumn = 13,
  kNextSelected = 14,
  kNextHotOrCaret = 15,
  kNextHotOrCaretColumn = 16,
  kNextSelectedInside = 17,
  kNextLastChild = 18,
};

}  // namespace

LRESULT TreeList::GetNextItem(HTREEITEM handle, UINT code) {
  Locked op(*this);
  const bool root = handle == TVI_ROOT;
  const TreeListItem* item = Item(handle);
  const int row = item != nullptr ? static_cast<int>(item->rowPlusOne) - 1 : -1;
  switch (code) {
    case TVGN_ROOT:
      return s_.rootFirst;
    case TVGN_NEXT:
      return item != nullptr ? item->nextSibling : 0;
    case TVGN_PREVIOUS:
      return item != nullptr ? item->prevSibling : 0;
    case TVGN_PARENT:
      return item != nullptr ? item->parent : 0;
    case TVGN_CHILD:
      return root ? s_.rootFirst : item != nullptr ? item->firstChild : 0;
    case kNextLastChild:
      return root ? s_.rootLast : item != nullptr ? item->lastChild : 0;
    case TVGN_FIRSTVISIBLE:
      return s_.topRow < s_.rowCount ? s_.rows[s_.topRow] : 0;
    case TVGN_NEXTVISIBLE:
      if (root) {
        const TreeListItem* first = Item(s_.rootFirst);
        return first != nullptr && static_cast<int>(first->rowPlusOne) - 1 >= s_.topRow ? s_.rootFirst : 0;
      }
      if (row < s_.topRow || row >= s_.topRow + s_.pageRows || row + 1 >= s_.rowCount) return 0;
      return s_.rows[row + 1];
    case TVGN_PREVIOUSVISIBLE:
      if (row <= s_.topRow || row > s_.topRow + s_.pageRows) return 0;
      return s_.rows[row - 1];
    case TVGN_DROPHILITE:
      return s_.dropItem;
    case TVGN_CARET:
      return s_.caretItem;
    case TVGN_LASTVISIBLE:
      return s_.rowCount > 0 ? s_.rows[s_.rowCount - 1] : 0;
    case kNextDropColumn:
      return s_.dropColumn;
    case kNextCaretColumn:
      return s_.caretColumn;
    case kNextHotOrCaret:
      return s_.hotItem != 0 ? s_.hotItem : s_.caretItem;
    case kNextHotOrCaretColumn:
      return s_.hotItem != 0 ? s_.hotColumn : s_.caretColumn;
    case kNextSelected:
    case kNextSelectedInside: {
      UINT current = 0;
      UINT within = 0;
      if (root) {
        if (s_.rootFirst == 0) return 0;
        if (Item(s_.rootFirst)->state & TVIS_SELECTED) return s_.rootFirst;
        current = s_.rootFirst;
      } else if (item != nullptr) {
        current = static_cast<UINT>(handle);
        if (code == kNextSelectedInside) within = current;
      }
      while (current != 0 && (current = NextInTreeOrder(current, false, within)) != 0) {
        if (Item(current)->state & TVIS_SELECTED) return current;
      }
      return 0;
    }
    default:
      return 0;
  }
}

HTREEITEM TreeList::FindItem(HTREEITEM start, const TLFINDITEM& wanted) {
  Locked op(*this);
  const TreeListItem* startItem = Item(start);
  UINT current = 0;
  if (wanted.flags & TLFIND_CHILDREN) {
    current = start == TVI_ROOT ? s_.rootFirst : startItem != nullptr ? startItem->firstChild : 0;
  } else if (wanted.flags & TLFIND_NEXT) {
    current = startItem != nullptr ? startItem->nextSibling : 0;
  } else if (startItem != nullptr) {
    current = static_cast<UINT>(start);
  }
  const std::string_view wantedText = wanted.pszText != nullptr ? wanted.pszText : "";
  for (; current != 0; current = Item(current)->nextSibling) {
    const TreeListItem* item = Item(current);
    if ((wanted.flags & TVIF_PARAM) && item->lParam != wanted.lParam) continue;
    if ((wanted.flags & TVIF_STATE) && ((item->state ^ wanted.state) & wanted.stateMask) != 0) continue;
    if (wanted.flags & TVIF_TEXT) {
      if (wanted.column < 0 || (wanted.column > 0 && wanted.column >= s_.columnCount)) continue;
      std::string text;
      if (!TextOf(op.guard, RefOf(current), wanted.column, text)) return 0;
      const bool equal = (wanted.flags & TLFIND_NOCASE) ? CompareIgnoringAsciiCase(text, wantedText) == 0
                                                        : text == wantedText;
      if (!equal) continue;
    }
    return current;
  }
  return 0;
}

}  // namespace harrowg9
