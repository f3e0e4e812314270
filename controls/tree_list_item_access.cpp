// Reading and changing items and cells: texts, images, values, states, own colours, user data.
#include <algorithm>
#include <cstring>

#include "controls/tree_list.h"

namespace harrowg9 {

using namespace platform;

namespace {

// Reads and writes item and cell fields for the control's messages. Public methods take the lock,
// turn the handle into a record, and copy, change or hand out a pointer to what it holds. Column 0
// lives in the item record, higher columns in cell records. Setting a state goes last and can
// notify the parent, so references are resolved again after such a step. A stored text width of 0
// means not measured, which is how text and font changes make MeasuredWidth measure again.
constexpr std::size_t kMaxUserDataSize = 0x1000000;

// The text of a cell that has none, handed out by pointer.
char kNoText[1] = "";

// With TLIF_COLUMN the column travels in cChildren, the field that also carries the child count,
// so GetItem must read it before it writes an answer there.
int ColumnOf(const TVITEM& fields) { return (fields.mask & TLIF_COLUMN) ? fields.cChildren : 0; }

// With TLIF_TEXTPTR the caller gets a pointer into the stored string, good only until that text
// changes or its owner goes; cchTextMax then counts the terminator, and 0 says a cell has no text.
void HandOutText(TVITEM& fields, std::string& text, bool hasText, bool callback) {
  if (callback) {
    fields.pszText = LPSTR_TEXTCALLBACK;
  } else if (fields.mask & TLIF_TEXTPTR) {
    fields.pszText = hasText ? text.data() : kNoText;
    fields.cchTextMax = hasText ? static_cast<int>(text.size()) + 1 : 0;
  } else if (fields.pszText != nullptr && fields.pszText != LPSTR_TEXTCALLBACK && fields.cchTextMax > 0) {
    // One byte is kept for the terminator: "Folder" into a buffer of 4 gives "Fol", and into a
    // buffer of 1 just the terminator. The test above rules out sizes that would wrap here.
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(fields.cchTextMax) - 1);
    std::memcpy(fields.pszText, text.data(), length);
    fields.pszText[length] = '\0';
  }
}

// A new text, or the parent's on demand for LPSTR_TEXTCALLBACK.
void TakeText(const char* given, std::string& text, BYTE& callbackFlags) {
  if (given == LPSTR_TEXTCALLBACK) {
    callbackFlags |= kCallbackText;
    text.clear();
  } else {
    callbackFlags &= ~kCallbackText;
    // A null pointer stores an empty text. SetItemLocked then still marks a cell as having text.
    text.assign(given != nullptr ? given : "");
  }
}

void TakeImage(int given, int& image, BYTE& callbackFlags, BYTE callbackBit) {
  // The I_IMAGECALLBACK value is stored as well as flagged, so GetItem returns it without looking
  // at the flags.
  image = given;
  callbackFlags = given == I_IMAGECALLBACK ? (callbackFlags | callbackBit) : (callbackFlags & ~callbackBit);
}

}  // namespace

BOOL TreeList::GetItem(TVITEM& fields) {
  Locked op(*this);
  TreeListItem* item = Item(fields.hItem);
  const int column = ColumnOf(fields);
  // Column 0 passes even when no columns are defined, because it belongs to the item itself.
  if (item == nullptr || column < 0 || (column > 0 && column >= s_.columnCount)) return FALSE;
  if (fields.mask & TVIF_PARAM) fields.lParam = item->lParam;
  if (column == 0) {
    if (fields.mask & TVIF_IMAGE) fields.iImage = item->image;
    if (fields.mask & TVIF_SELECTEDIMAGE) fields.iSelectedImage = item->selectedImage;
    // The answer comes from the real children, not from kShowButton: an item given cChildren 1 but
    // no child reads back 0.
    if (fields.mask & TVIF_CHILDREN)
      fields.cChildren = (item->callbackFlags & kCallbackChildren) ? I_CHILDRENCALLBACK : item->firstChild != 0 ? 1 : 0;
    if (fields.mask & TVIF_STATE) fields.state = item->state & fields.stateMask;
    if (fields.mask & TVIF_TEXT) HandOutText(fields, item->text, true, (item->callbackFlags & kCallbackText) != 0);
    return TRUE;
  }
  TreeListCell* cell = CellCreated(static_cast<UINT>(fields.hItem), column);
  if (fields.mask & TVIF_IMAGE) fields.iImage = cell->image;
  // Bits in kItemStateOfCells are kept on the item, where ChangeItemState writes them, so a cell
  // reports them as 0.
  if (fields.mask & TVIF_STATE) fields.state = cell->state & ~kItemStateOfCells & fields.stateMask;
  if (fields.mask & TVIF_TEXT) HandOutText(fields, cell->text, cell->hasText, (cell->callbackFlags & kCallbackText) != 0);
  return TRUE;
}

int TreeList::SetItem(const TVITEM& fields) {
  Locked op(*this);
  return SetItemLocked(op.guard, fields);
}

// Returns -1 for an unknown item or column, otherwise 0 or the result of the state change. The
// other fields are stored first, because a state change can notify the parent and the item may be
// gone afterwards.
int TreeList::SetItemLocked(Guard& guard, const TVITEM& fields) {
  TreeListItem* item = Item(fields.hItem);
  const int column = ColumnOf(fields);
  if (item == nullptr || column < 0 || (column > 0 && column >= s_.columnCount)) return -1;
  const UINT index = static_cast<UINT>(fields.hItem);
  if (fields.mask & TVIF_PARAM) item->lParam = fields.lParam;
  if (column == 0) {
    if (fields.mask & TVIF_IMAGE) TakeImage(fields.iImage, item->image, item->callbackFlags, kCallbackImage);
    if (fields.mask & TVIF_SELECTEDIMAGE)
      TakeImage(fields.iSelectedImage, item->selectedImage, item->callbackFlags, kCallbackSelectedImage);
    // If TLIF_COLUMN was set too, cChildren has already been read as column 0, so only the value 0
    // can reach this branch.
    if (fields.mask & TVIF_CHILDREN) {
      if (fields.cChildren == I_CHILDRENCALLBACK) {
        item->callbackFlags |= kCallbackChildren;
        item->flags &= ~kShowButton;
      } else {
        item->callbackFlags &= ~kCallbackChildren;
        if (fields.cChildren == 0) {
          item->flags &= ~kShowButton;
        } else if (fields.cChildren == 1) {
          item->flags |= kShowButton;
        } else {
          // Other values, such as 2, hand the button over to the control: it shows now if there is
          // a child, and InsertLocked turns it on with a later one. The values 0 and 1 leave
          // kAutoChildren as it was.
          item->flags |= kAutoChildren;
          item->flags = item->firstChild != 0 ? (item->flags | kShowButton) : (item->flags & ~kShowButton);
        }
      }
    }
    if (fields.mask & TVIF_TEXT) {
      TakeText(fields.pszText, item->text, item->callbackFlags);
      item->textWidth = 0;
    }
    InvalidateRow(index);
  } else {
    TreeListCell* cell = CellCreated(index, column);
    if (fields.mask & TVIF_IMAGE) TakeImage(fields.iImage, cell->image, cell->callbackFlags, kCallbackImage);
    if (fields.mask & TVIF_TEXT) {
      TakeText(fields.pszText, cell->text, cell->callbackFlags);
      // On-demand text does not count as the cell's own, so MeasuredWidth does not measure the
      // emptied string.
      cell->hasText = (cell->callbackFlags & kCallbackText) == 0;
      cell->textWidth = 0;
    }
    InvalidateCell(index, column);
  }
  if (fields.mask & TVIF_STATE) return ChangeItemState(guard, index, column, fields.state, fields.stateMask);
  return 0;
}

// Plain bits are stored; the selected bit selects through the selection, the expanded bit of an
// item with children expands with its notifications.
int TreeList::ChangeItemState(Guard& guard, UINT index, int column, UINT state, UINT mask) {
  // Expanding and selecting can notify the parent, which may delete the item; the reference is
  // resolved again after them instead of relying on the index or the old pointer.
  const ItemRef ref = RefOf(index);
  TreeListItem* item = Item(index);
  if (s_.style & TVS_SINGLEEXPAND) mask &= ~TVIS_EXPANDED;
  UINT special = TVIS_SELECTED;
  // Without children there is nothing to open, so the expanded bit is then stored like a plain
  // one.
  if (item->firstChild != 0) special |= TVIS_EXPANDED;
  int selectColumn = 0;
  if (column == 0) {
    const UINT plain = mask & ~special;
    const UINT old = item->state;
    item->state = (old & ~plain) | (state & plain);
    if ((old ^ item->state) & (TVIS_BOLD | TVIS_DROPHILITED)) item->textWidth = 0;
    InvalidateRow(index);
  } else {
    TreeListCell* cell = Cell(index, column);
    // The mask is split: bits outside kItemStateOfCells go to the cell, those inside it to the
    // item, except the special ones, which are dealt with below.
    const UINT own = mask & ~kItemStateOfCells;
    const UINT old = cell->state;
    cell->state = (old & ~own) | (state & own);
    if ((old ^ cell->state) & TVIS_BOLD) cell->textWidth = 0;
    const UINT itemBits = mask & kItemStateOfCells & ~special;
    item->state = (item->state & ~itemBits) | (state & itemBits);
    if (s_.exStyle & TLS_EX_CELLSELECT) selectColumn = column;
    InvalidateCell(index, column);
  }

  // Toggles only when the wanted and present bits differ, so asking for the state the item already
  // has sends nothing. A nonzero result ends the change before any selection.
  if ((mask & special & TVIS_EXPANDED) && ((state ^ item->state) & TVIS_EXPANDED)) {
    const int result = ToggleExpanded(guard, index, false);
    if (result != 0) return result;
  }
  if (mask & TVIS_SELECTED) {
    item = Resolve(ref);
    if (item == nullptr) return -1;
    const bool selected = (item->state & TVIS_SELECTED) != 0;
    if (state & TVIS_SELECTED) {
      // An item already selected is selected again if the caret is elsewhere, for instance in
      // another column of the same row.
      if (!selected || s_.caretItem != index || s_.caretColumn != selectColumn)
        Select(guard, index, selectColumn, TVC_UNKNOWN);
    } else if (selected) {
      // Off the caret first (with several selectable it stays selected there), then deselected.
      if (s_.caretItem == index) Select(guard, 0, 0, TVC_UNKNOWN);
      item = Resolve(ref);
      if (item != nullptr && (item->state & TVIS_SELECTED)) ToggleSelected(guard, index, TVC_UNKNOWN);
    }
  }
  return Resolve(ref) != nullptr ? 0 : -1;
}

UINT TreeList::GetItemState(HTREEITEM item, UINT mask) {
  Locked op(*this);
  const TreeListItem* found = Item(item);
  return found != nullptr ? found->state & mask : 0;
}

// The pointer leads into the item's own record, so it must not be used after the item is deleted.
// It is null when no user data size is set.
void* TreeList::GetItemData(HTREEITEM item) {
  Locked op(*this);
  TreeListItem* found = Item(item);
  return found != nullptr && s_.userDataSize != 0 ? found->UserData() : nullptr;
}

LRESULT TreeList::SetItemDataSize(LPARAM size) {
  Locked op(*this);
  // An out-of-range size gives -1 and an attempt with items present gives 0. Setting size 0
  // returns 0 as well.
  if (size < 0 || static_cast<std::size_t>(size) > kMaxUserDataSize) return -1;
  // Every item's data lives in its own record, sized when it was made.
  if (s_.itemCount > 0) return 0;
  s_.userDataSize = static_cast<std::size_t>(size);
  return size;
}

COLORREF TreeList::GetCellColour(HTREEITEM item, int column, bool background) {
  Locked op(*this);
  const TreeListItem* found = Item(item);
  if (found == nullptr) return kNoColour;
  const BYTE flag = background ? kOwnBackColour : kOwnTextColour;
  if (column == 0) {
    if (!(found->flags & flag)) return kNoColour;
    return background ? found->backColour : found->textColour;
  }
  const TreeListCell* cell = Cell(static_cast<UINT>(item), column);
  if (cell == nullptr || !(cell->flags & flag)) return kNoColour;
  return background ? cell->backColour : cell->textColour;
}

COLORREF TreeList::SetCellColour(HTREEITEM item, int column, COLORREF colour, bool background) {
  Locked op(*this);
  if (Item(item) == nullptr) return kNoColour;
  const UINT index = static_cast<UINT>(item);
  BYTE* flags = nullptr;
  COLORREF* own = nullptr;
  if (column == 0) {
    TreeListItem* found = Item(index);
    flags = &found->flags;
    own = background ? &found->backColour : &found->textColour;
  } else if (TreeListCell* cell = CellCreated(index, column)) {
    flags = &cell->flags;
    own = background ? &cell->backColour : &cell->textColour;
  } else {
    return kNoColour;
  }
  const BYTE flag = background ? kOwnBackColour : kOwnTextColour;
  // The flag decides, not the stored value: clearing a colour leaves the old value in the record.
  // The previous colour must be read before the flag changes.
  const COLORREF previous = (*flags & flag) ? *own : kNoColour;
  if (colour == kNoColour) {
    *flags &= ~flag;
  } else {
    *flags |= flag;
    *own = colour;
  }
  if (previous != colour) InvalidateCell(index, column);
  return previous;
}

int TreeList::CachedTextWidth(HTREEITEM item, int column) {
  Locked op(*this);
  return MeasuredWidth(static_cast<UINT>(item), column);
}

// Measures on first use and keeps the result. On-demand text is not measured here, and a text that
// measures 0 wide is measured again on each call.
int TreeList::MeasuredWidth(UINT index, int column) {
  TreeListItem* found = Item(index);
  if (found == nullptr) return 0;
  if (column == 0) {
    if (found->textWidth == 0 && !(found->callbackFlags & kCallbackText))
      found->textWidth = measurer_.TextWidth((found->state & TVIS_BOLD) ? s_.boldFont : s_.font, found->text);
    return found->textWidth;
  }
  TreeListCell* cell = Cell(index, column);
  if (cell == nullptr) return 0;
  if (cell->textWidth == 0 && cell->hasText)
    cell->textWidth = measurer_.TextWidth((cell->state & TVIS_BOLD) ? s_.boldFont : s_.font, cell->text);
  return cell->textWidth;
}

}  // namespace harrowg9
