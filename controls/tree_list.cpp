/*
 * Routes window messages to the tree list's typed methods and holds what those methods build on:
 * set-up, teardown, lookup of items and cells, and the calls to the parent. An item is named by
 * its index in the table, and that index is also its handle. A text the parent supplies travels
 * from TextOf through AskCallbackValues to Notify, which lets the lock go while the parent
 * answers. An item pointer taken before such a call may dangle after it, so the code carries an
 * ItemRef across and resolves it again.
 */
#include "controls/tree_list.h"

#include <cstring>

#include "platform/kernel/message_loop.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {

using namespace platform;

namespace {

// The parent's texts are cut where a control's text buffer ends.
constexpr int kCallbackTextMax = 259;

// Compares the pointer, not the characters: LPSTR_TEXTCALLBACK is a marker value and not a
// readable string, so this test must come before any read of the text.
bool IsCallbackText(const char* text) { return text == LPSTR_TEXTCALLBACK; }

// Colour messages answer -1 for a slot or cell that has none.
LRESULT ColourAnswer(COLORREF colour) { return colour == kNoColour ? -1 : static_cast<LRESULT>(colour); }

}  // namespace

// The parent, the measurer and the window are kept by reference or pointer and not owned, so they
// must outlive the control. The destructor still uses the parent and the measurer.
TreeList::TreeList(HWND window, WPARAM childId, DWORD style, TreeListParent& parent, TreeListMeasurer& measurer,
                   TreeListWindow* shownIn)
    : parent_(parent), measurer_(measurer), shownIn_(shownIn) {
  // Held to the end of the constructor; its destructor then hands changed scroll bars to the
  // window.
  Locked op(*this);
  s_.window = window;
  s_.childId = childId;
  // Slot 0 stays empty for good, so that index 0 can mean "no item" or "the root" everywhere.
  s_.items.resize(1);
  s_.rows.resize(0);
  s_.style = style;
  s_.enabled = (style & WS_DISABLED) == 0;
  // Lines at the root count only together with lines or buttons. TVS_LINESATROOT alone leaves this
  // false.
  s_.linesAtRoot = (style & TVS_LINESATROOT) != 0 && (style & (TVS_HASLINES | TVS_HASBUTTONS)) != 0;
  TakeFonts(0);
  TakeDefaultColours();
  // The check boxes come before the height, which must make room for them.
  if (style & TVS_CHECKBOXES) BuildCheckBoxStateImages();
  RecomputeItemHeight(true);
  // Without a window to show it in there is no tooltip either, and s_.tooltip keeps its initial
  // value.
  if (!(style & TVS_NOTOOLTIPS) && shownIn_ != nullptr) s_.tooltip = shownIn_->CreateTipWindow();
}

// Takes a plain Guard rather than Locked, so no scroll bar values go out to a window that is being
// destroyed. The items go first, while the rest of the control is still whole, because each
// deletion may call the parent.
TreeList::~TreeList() {
  Guard guard(lock_);
  DeleteLocked(guard, TVI_ROOT);
  DestroyHeader();
  DropOwnStateImages();
  // The cell check images are destroyed only when the control made them itself; a list handed in
  // by the program stays the program's.
  if (s_.ownCellCheckImages) measurer_.DestroyImageList(s_.cellCheckImages);
}

// Valid indices run from 1 to capacity inclusive. A free slot within that range holds a null
// pointer, so callers need just the one null test.
TreeListItem* TreeList::Item(UINT index) const {
  if (index == 0 || index > s_.capacity) return nullptr;
  return s_.items[index].get();
}

// TVI_ROOT lies far above any table size and so fails the range test like an unknown handle.
// Callers that accept the root must test for it before they look it up.
TreeListItem* TreeList::Item(HTREEITEM handle) const {
  if (handle == 0 || handle > s_.capacity) return nullptr;
  return s_.items[handle].get();
}

// Take the reference while the lock is still held. For a missing item it has index 0, which
// Resolve never finds.
TreeList::ItemRef TreeList::RefOf(UINT index) const {
  const TreeListItem* item = Item(index);
  return item != nullptr ? ItemRef{index, item->serial} : ItemRef{};
}

// The serial tells a reused slot from the old item. If item 5 with serial 40 is deleted and a new
// one with serial 41 takes slot 5, the old reference gives null although slot 5 is filled.
TreeListItem* TreeList::Resolve(const ItemRef& ref) const {
  TreeListItem* item = Item(ref.index);
  return item != nullptr && item->serial == ref.serial ? item : nullptr;
}

// Column 0 has no cells, as its text lives in the item itself. With columnCount 3 only columns 1
// and 2 pass. Null can also mean that the item exists but its cell was not created yet.
TreeListCell* TreeList::Cell(UINT index, int column) const {
  if (column < 1 || column >= s_.columnCount || Item(index) == nullptr) return nullptr;
  return s_.cells[column][index].get();
}

// Makes the cell on first use, so call it only to change something; Cell is the lookup that leaves
// the table as it is.
TreeListCell* TreeList::CellCreated(UINT index, int column) {
  if (column < 1 || column >= s_.columnCount) return nullptr;
  const TreeListItem* item = Item(index);
  if (item == nullptr) return nullptr;
  auto& slot = s_.cells[column][index];
  if (!slot) {
    slot = std::make_unique<TreeListCell>();
    // A new cell starts with the item's focused and bold bits, so it agrees with the row it joins.
    // Later changes to the item are not copied here.
    slot->state = item->state & (TVIS_FOCUSED | TVIS_BOLD);
  }
  return slot.get();
}

// Shown means having a row at all; whether that row is scrolled into the page is a separate
// question, answered by RowInPage.
bool TreeList::IsShown(UINT index) const {
  const TreeListItem* item = Item(index);
  return item != nullptr && item->rowPlusOne != 0;
}

// Returns a reference so that callers can relink the chain in place. The parent must be 0 or an
// existing item, since the lookup is not tested here, and the reference ends with that item.
UINT& TreeList::FirstChildOf(UINT parent) { return parent == 0 ? s_.rootFirst : Item(parent)->firstChild; }

UINT& TreeList::LastChildOf(UINT parent) { return parent == 0 ? s_.rootLast : Item(parent)->lastChild; }

// The caller sets the code and the remaining fields; only the sender is filled in here. The mutex
// is not recursive, so a parent that sends the control a message from OnNotify would deadlock if
// the lock were kept.
LRESULT TreeList::Notify(Guard& guard, NMHDR& record) {
  record.hwndFrom = s_.window;
  record.idFrom = s_.childId;
  guard.unlock();
  const LRESULT answer = parent_.OnNotify(s_.childId, &record);
  guard.lock();
  return answer;
}

// For a missing item the record gets just its mask, handle and state mask, and the other fields
// keep their values.
void TreeList::FillItemRecord(TVITEM& record, UINT index, int column, UINT mask) const {
  const TreeListItem* item = Item(index);
  record.mask = mask;
  record.hItem = index;
  record.stateMask = ~0u;
  if (item == nullptr) return;
  record.state = item->state;
  record.lParam = item->lParam;
  // cChildren carries the column number for cells, marked by TLIF_COLUMN. A cell not yet created
  // reports the item's whole state; an existing one reports its own bits plus those it shares with
  // the item.
  if (column > 0) {
    record.mask |= TLIF_COLUMN;
    record.cChildren = column;
    if (const TreeListCell* cell = Cell(index, column)) record.state = (item->state & kItemStateOfCells) | cell->state;
  }
}

// Prepares defaults, asks, then reads the record back. Every field the parent leaves alone
// therefore has a defined meaning: empty text, image -1, and for column 0 a child count of -1.
bool TreeList::AskCallbackValues(Guard& guard, const ItemRef& ref, int column, UINT wanted, CallbackAnswer& answer) {
  if (Resolve(ref) == nullptr) return false;
  NMTVDISPINFO info;
  info.hdr.code = TVN_GETDISPINFO;
  FillItemRecord(info.item, ref.index, column, wanted | TVIF_PARAM | TVIF_STATE | TVIF_HANDLE);
  char buffer[kCallbackTextMax + 1] = {};
  if (wanted & TVIF_TEXT) {
    info.item.pszText = buffer;
    info.item.cchTextMax = kCallbackTextMax;
  }
  info.item.iImage = -1;
  info.item.iSelectedImage = -1;
  // Set for the tree column only, because for a cell this field already holds the column number.
  if (column == 0) info.item.cChildren = -1;
  Notify(guard, info.hdr);

  // The pointer is looked up afresh, since the parent may have deleted the item during the call.
  // The cell is looked up again too, as its column may be gone.
  TreeListItem* item = Resolve(ref);
  if (item == nullptr) return false;
  TreeListCell* cell = column > 0 ? Cell(ref.index, column) : nullptr;
  if (wanted & TVIF_TEXT) {
    const char* text = info.item.pszText;
    // A text the parent points at instead of copying is taken whole, however long.
    if (text == nullptr || IsCallbackText(text)) {
      answer.text.clear();
    } else {
      // The parent may fill the buffer to the last byte without a terminator, so the read stops at
      // 259 characters.
      answer.text = text == buffer ? std::string(text, strnlen(text, kCallbackTextMax)) : std::string(text);
    }
    // The stored width belongs to an earlier answer; 0 makes it be measured again for the new
    // text.
    if (cell != nullptr) {
      cell->textWidth = 0;
    } else if (column == 0) {
      item->textWidth = 0;
    }
  }
  answer.image = info.item.iImage;
  answer.selectedImage = info.item.iSelectedImage;
  if ((wanted & TVIF_CHILDREN) && column == 0) {
    // An answer of 1 shows the button and 0 hides it. Any other value, such as the untouched -1,
    // shows it only if the item has children in the table.
    const bool button = info.item.cChildren == 1 || (info.item.cChildren != 0 && item->firstChild != 0);
    item->flags = button ? (item->flags | kShowButton) : (item->flags & ~kShowButton);
  }
  return true;
}

// Gives stored text at once and asks the parent only for callback text. A cell that was never
// created counts as empty text and success. When the item is gone the result is false and text
// keeps its old value.
bool TreeList::TextOf(Guard& guard, const ItemRef& ref, int column, std::string& text) {
  const TreeListItem* item = Resolve(ref);
  if (item == nullptr) return false;
  bool callback = false;
  if (column == 0) {
    callback = (item->callbackFlags & kCallbackText) != 0;
    if (!callback) text = item->text;
  } else {
    const TreeListCell* cell = Cell(ref.index, column);
    callback = cell != nullptr && (cell->callbackFlags & kCallbackText) != 0;
    if (!callback) text = cell != nullptr ? cell->text : std::string();
  }
  if (!callback) return true;
  CallbackAnswer answer;
  if (!AskCallbackValues(guard, ref, column, TVIF_TEXT, answer)) return false;
  text = std::move(answer.text);
  return true;
}

// Enter it without holding the lock, since the methods it calls take it themselves. Messages with
// a record in lParam need a valid one; TVM_HITTEST also accepts null and answers 0.
LRESULT TreeList::TreeListWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TVM_INSERTITEM:
      return static_cast<LRESULT>(InsertItem(*reinterpret_cast<const TVINSERTSTRUCT*>(lParam)));
    case TVM_DELETEITEM:
      return DeleteItem(static_cast<HTREEITEM>(lParam));
    case TVM_EXPAND:
      return Expand(static_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam));
    case TVM_GETITEMRECT:
      return GetItemRect(wParam, *reinterpret_cast<RECT*>(lParam));
    case TVM_GETCOUNT:
      return s_.itemCount;
    case TVM_GETINDENT:
      return s_.indent;
    case TVM_SETINDENT:
      return SetIndent(static_cast<int>(wParam));
    case TVM_GETIMAGELIST:
      return static_cast<LRESULT>(GetImageList(wParam));
    case TVM_SETIMAGELIST:
      return static_cast<LRESULT>(SetImageList(wParam, static_cast<ImageListHandle>(lParam)));
    case TVM_GETNEXTITEM:
      return GetNextItem(static_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam));
    case TVM_SELECTITEM:
      return SelectItem(static_cast<UINT>(wParam), static_cast<HTREEITEM>(lParam));
    case TVM_GETITEM:
      return GetItem(*reinterpret_cast<TVITEM*>(lParam));
    case TVM_SETITEM:
      return SetItem(*reinterpret_cast<const TVITEM*>(lParam));
    case TVM_GETVISIBLECOUNT:
      return s_.pageRows;
    case TVM_SORTCHILDREN:
      return SortChildren(static_cast<HTREEITEM>(lParam), wParam != 0);
    case TVM_ENSUREVISIBLE:
      return EnsureVisible(static_cast<HTREEITEM>(lParam), static_cast<int>(wParam));
    case TVM_SORTCHILDRENCB:
      return SortChildrenCB(*reinterpret_cast<const TVSORTCB*>(lParam), wParam != 0);
    case TVM_SETITEMHEIGHT:
      return SetItemHeight(static_cast<int>(wParam));
    case TVM_GETITEMHEIGHT:
      return s_.itemHeight;
    // Only the background messages let the sender pick the colour slot, in wParam. The text, line
    // and insert mark messages use the fixed slots 4, 5 and 10.
    case TVM_SETBKCOLOR:
      return ColourAnswer(SetColour(wParam, static_cast<COLORREF>(lParam)));
    case TVM_GETBKCOLOR:
      return ColourAnswer(GetColour(wParam));
    case TVM_SETTEXTCOLOR:
      return ColourAnswer(SetColour(4, static_cast<COLORREF>(lParam)));
    case TVM_GETTEXTCOLOR:
      return ColourAnswer(GetColour(4));
    case TVM_SETINSERTMARKCOLOR:
      return ColourAnswer(SetColour(10, static_cast<COLORREF>(lParam)));
    case TVM_GETINSERTMARKCOLOR:
      return ColourAnswer(GetColour(10));
    case TVM_SETLINECOLOR:
      return ColourAnswer(SetColour(5, static_cast<COLORREF>(lParam)));
    case TVM_GETLINECOLOR:
      return ColourAnswer(GetColour(5));
    case TVM_GETITEMSTATE:
      return GetItemState(static_cast<HTREEITEM>(wParam), static_cast<UINT>(lParam));
    case TVM_SETEXTENDEDSTYLE:
      return SetExtendedStyle(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
    case TVM_GETEXTENDEDSTYLE:
      return s_.exStyle;

    case TVM_HITTEST:
      return lParam != 0 ? static_cast<LRESULT>(HitTest(*reinterpret_cast<TVHITTESTINFO*>(lParam))) : 0;
    case TVM_GETISEARCHSTRING:
      return GetSearchString(reinterpret_cast<char*>(lParam));
    case TVM_EDITLABEL:
      return static_cast<LRESULT>(EditLabel(wParam, static_cast<HTREEITEM>(lParam)));
    case TVM_GETEDITCONTROL:
      return static_cast<LRESULT>(s_.editor);
    case TVM_ENDEDITLABELNOW:
      EndEditLabelNow(wParam != 0);
      return 0;
    case TVM_SETTOOLTIPS:
      return static_cast<LRESULT>(SetToolTips(static_cast<HWND>(wParam)));
    case TVM_GETTOOLTIPS:
      return static_cast<LRESULT>(s_.tooltip);
    case TLM_SETCHOICEIMAGEBASE:
      return SetChoiceImageBase(static_cast<int>(wParam), static_cast<int>(lParam));
    case TLM_SETCOLUMNEDIT:
      return SetColumnEdit(wParam, reinterpret_cast<const void*>(lParam));
    case TVM_CREATEDRAGIMAGE:
      return static_cast<LRESULT>(CreateDragImage(static_cast<int>(wParam), static_cast<HTREEITEM>(lParam)));
    case TVM_SETINSERTMARK:
      return SetInsertMark(wParam != 0, static_cast<HTREEITEM>(lParam));

    case TLM_FINDITEM:
      return static_cast<LRESULT>(FindItem(static_cast<HTREEITEM>(wParam), *reinterpret_cast<const TLFINDITEM*>(lParam)));
    case TLM_GETROWSPERPAGE:
      return s_.pageRowsPartial;
    case TLM_SORTCHILDRENEX:
      return SortChildrenEx(*reinterpret_cast<const TVSORTCB*>(lParam), wParam != 0);
    case TLM_GETITEMDATA:
      return reinterpret_cast<LRESULT>(GetItemData(static_cast<HTREEITEM>(lParam)));
    case TLM_GETITEMDATASIZE:
      return static_cast<LRESULT>(s_.userDataSize);
    case TLM_SETITEMDATASIZE:
      return SetItemDataSize(lParam);
    case TLM_GETCOLUMNWIDTH:
      return GetColumnWidth(static_cast<int>(wParam), static_cast<int>(lParam));
    case TLM_SETCOLUMNWIDTH:
      return SetColumnWidth(static_cast<int>(wParam), static_cast<int>(lParam));
    case TLM_GETCOLUMN:
      return GetColumn(static_cast<int>(wParam), *reinterpret_cast<LVCOLUMN*>(lParam));
    case TLM_SETCOLUMN:
      return SetColumn(static_cast<int>(wParam), *reinterpret_cast<const LVCOLUMN*>(lParam));
    case TLM_GETITEMROW:
      return GetItemRow(static_cast<HTREEITEM>(lParam));
    case TLM_GETROWCOUNT:
      return s_.rowCount;
    case TLM_GETITEMATROW:
      return static_cast<LRESULT>(GetItemAtRow(lParam));
    case TLM_GETCELLTEXTCOLOR:
    case TLM_GETCELLBKCOLOR: {
      const COLORREF colour =
          GetCellColour(static_cast<HTREEITEM>(wParam), static_cast<int>(lParam), message == TLM_GETCELLBKCOLOR);
      return ColourAnswer(colour);
    }
    // lParam is taken up by the colour, so item and column share wParam: 0x03000012 means column 3
    // of item 18. The reading messages above have room for both and pass them separately.
    case TLM_SETCELLTEXTCOLOR:
    case TLM_SETCELLBKCOLOR: {
      // wParam: the item in bits 0-23, the column in bits 24-31.
      const COLORREF previous = SetCellColour(wParam & 0xFFFFFF, static_cast<int>((wParam >> 24) & 0xFF),
                                              static_cast<COLORREF>(lParam), message == TLM_SETCELLBKCOLOR);
      return ColourAnswer(previous);
    }
    case TLM_SETDROPCELL:
      return SetDropCell(static_cast<int>(wParam), static_cast<HTREEITEM>(lParam));
    case TLM_SELECTCELL:
      return SelectCell(static_cast<HTREEITEM>(lParam), static_cast<int>(wParam));
    case TLM_INSERTCOLUMN:
      return InsertColumn(static_cast<int>(wParam), *reinterpret_cast<const LVCOLUMN*>(lParam));
    case TLM_DELETECOLUMN:
      return DeleteColumn(static_cast<int>(wParam));
    case TLM_GETCOLUMNCOUNT:
      return s_.columnCount;
    case TLM_GETHEADER:
      return header_ ? header_->Handle() : 0;

    case WM_PAINT:
      PaintMessage(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_SIZE:
      Resize(LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      SetFocused(message == WM_SETFOCUS);
      return 0;
    case WM_ENABLE:
      Enable(wParam != 0);
      return 0;
    case WM_SYSCOLORCHANGE:
      SystemColoursChanged();
      return 0;
    case WM_SHOWWINDOW:
      if (wParam != 0) ResetScrollBars();
      return 0;
    case WM_SETFONT:
      SetFont(static_cast<FontHandle>(wParam));
      return 0;
    case WM_NOTIFY: {
      auto* record = reinterpret_cast<NMHDR*>(lParam);
      // The header is the child with id 1. The wider cast below holds only for its records, so
      // this test must come first.
      if (record == nullptr || record->idFrom != 1) return 0;
      return OnHeaderNotify(*reinterpret_cast<NMHEADER*>(lParam));
    }
    case WM_STYLECHANGED:
      // The same message also reports changes of the extended window style, which are ignored
      // here.
      if (static_cast<int>(wParam) == GWL_STYLE && lParam != 0)
        StyleChanged(reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew);
      return 0;
    case WM_GETDLGCODE: {
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      // Claims Return when a dialog asks about that very key press; otherwise the dialog would use
      // it for its default button.
      if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return DLGC_WANTMESSAGE;
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    }
    case WM_KEYUP:
      return 1;
    case WM_KEYDOWN:
      KeyDown(wParam, lParam);
      return 0;
    case WM_CHAR:
      Character(wParam, LOWORD(static_cast<std::uintptr_t>(lParam)));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      // Coordinates are signed: a point left of or above the client arrives as 0xFFFF and must
      // become -1, not 65535.
      MouseButton(message, wParam, static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                  static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam))));
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(wParam, static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam))));
      return 0;
    case WM_TIMER:
      Timer(wParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      MouseButtonUp(message, wParam, static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                    static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam))));
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      Scroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      // The high word is a signed distance: 0xFF88 is -120, one notch towards the user.
      return MouseWheel(LOWORD(wParam), static_cast<std::int16_t>(HIWORD(wParam)));
    case WM_COMMAND:
      if (LOWORD(wParam) == kEditorId) EditorCommand(HIWORD(wParam));
      return 0;
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
      // Clipboard messages have an effect only while an edit is open, and the editor then handles
      // them.
      if (s_.editor != 0 && shownIn_ != nullptr) shownIn_->PassToEditor(message, 0);
      return 0;
    default:
      // Everything else is the default processing of a window without content of its own.
      return 0;
  }
}

}  // namespace harrowg9
