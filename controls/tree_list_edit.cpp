// In-place editing: the column edit settings, the editor laid over an item's text or a cell,
// edits started by keys, clicks and typing, the modes that change a cell without an editor, and
// the end of an edit with its notifications.
#include <algorithm>
#include <utility>

#include "controls/tree_list.h"
#include "controls/tree_list_edit_modes.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kClearOthers = 0x8000;
// TVN_BEGINLABELEDIT, TVN_ENDLABELEDIT and the choice notifications carry text, state, handle
// and lParam of the item or cell (0x801C: the same without text).
constexpr UINT kEditRecordMask = 0x801D;
constexpr UINT kEditRecordMaskNoText = 0x801C;
// These two bits are added to the item mask of TVN_ENDLABELEDIT, so the receiver learns whether
// the text was changed and whether Return ended the edit.
constexpr UINT kEndedChanged = 0x20000000;
constexpr UINT kEndedByReturn = 0x10000000;
constexpr int kChoiceTextMax = 256;
constexpr int kComboHeight = 260;  // with its drop-down list
constexpr int kMinComboWidth = 60;
constexpr int kMinEditWidth = 48;
// A floor for the text's width before slack is added in EditorPlace; the two minimums above apply
// later, to the finished editor window.
constexpr int kMinTypedWidth = 20;

}  // namespace

// Unpacks one word: bits 0-7 flags, 7-9 mode, 10-15 column, 16-23 separator, 24-31 choice count.
// For example 0x052C0980 sets column 2 to mode 3 with a comma as separator and 5 choices. Mode 0
// switches editing off and clears the other settings.
BOOL TreeList::SetColumnEdit(WPARAM packed, const void* choices) {
  Locked op(*this);
  const int mode = static_cast<int>((packed >> 7) & 7);
  const int column = static_cast<int>((packed >> 10) & 0x3F);
  // Column 0 cannot take a check-box mode.
  if (column >= s_.columnCount || (column == 0 && IsCheckBoxMode(mode))) return FALSE;
  TreeListColumn& settings = s_.columns[static_cast<std::size_t>(column)];
  const TreeListColumn before = settings;
  const bool on = mode != 0;
  settings.editMode = mode;
  settings.editFlags = on ? static_cast<UINT>(packed & 0xFF) : 0u;
  settings.separator = on ? static_cast<char>((packed >> 16) & 0xFF) : '\0';
  settings.choiceCount = on ? static_cast<int>((packed >> 24) & 0xFF) : 0;
  // Only the pointer is stored, so the caller's choices must stay valid for as long as the column
  // keeps this setting.
  settings.choices = on ? choices : nullptr;
  // Each call resets the image base, so SetChoiceImageBase has to come after this message.
  settings.choiceImageBase = -1;
  // The check-box images are made when the first column needs them. Ownership is recorded only if
  // creation succeeded, and the row height is recomputed because a box may be taller than the
  // text.
  if (IsCheckBoxMode(mode) && s_.cellCheckImages == 0) {
    s_.cellCheckImages = measurer_.CreateCheckBoxImages();
    s_.ownCellCheckImages = s_.cellCheckImages != 0;
    const ImageSize size = measurer_.ImageListSize(s_.cellCheckImages);
    s_.cellCheckWidth = size.width;
    s_.cellCheckHeight = size.height;
    RecomputeItemHeight(false);
  }
  // Repaints only if the look can differ: a check-box mode is involved, before or after, and
  // either the mode or a lock bit changed. The exclusive or leaves just the bits that differ.
  if ((IsCheckBoxMode(before.editMode) || IsCheckBoxMode(mode)) &&
      (before.editMode != mode || ((before.editFlags ^ settings.editFlags) & kEditLocks)))
    InvalidateArea(s_.columnX[static_cast<std::size_t>(column)] - s_.scrollX, s_.headerHeight,
                   s_.columnX[static_cast<std::size_t>(column) + 1] - s_.scrollX, s_.clientHeight);
  return TRUE;
}

BOOL TreeList::SetChoiceImageBase(int column, int image) {
  Locked op(*this);
  if (column < 0 || column >= s_.columnCount) return FALSE;
  TreeListColumn& settings = s_.columns[static_cast<std::size_t>(column)];
  // An image base is accepted only once the column has an edit mode.
  if (settings.editMode == 0) return FALSE;
  settings.choiceImageBase = image;
  return TRUE;
}

// Opens an editor on request. The low 29 bits are the column, bits 29-30 the editor kind and bit
// 31 the whole-cell choice: 0x20000002 asks for a drop-down on column 2. Unlike StartEdit it
// consults neither the column's mode nor its locks, and it offers no choices.
HWND TreeList::EditLabel(WPARAM request, HTREEITEM item) {
  Locked op(*this);
  if (!(s_.style & TVS_EDITLABELS)) return 0;
  s_.editChanged = false;
  const int column = static_cast<int>(request & 0x1FFFFFFF);
  const WPARAM kindBits = (request >> 29) & 3;
  const int kind = kindBits == 1 ? kDropDown : kindBits == 2 ? kDropDownList : kEditBox;
  return OpenEditor(op.guard, static_cast<UINT>(item), column, kind, (request & 0x80000000u) != 0, {}, -1);
}

void TreeList::EndEditLabelNow(bool cancel) {
  Locked op(*this);
  if (s_.editItem != 0) EndEdit(op.guard, cancel ? EditEnd::Cancel : EditEnd::Commit);
}

void TreeList::EditorCommand(WORD code) {
  Locked op(*this);
  Guard& guard = op.guard;
  switch (code) {
    case EN_CHANGE:
    case CBN_EDITCHANGE:
    case CBN_SELCHANGE:
    case kEditorTextSet:
      // Only noted here; EndEdit reads the flag when it reports the result.
      s_.editChanged = true;
      return;
    case EN_KILLFOCUS:
    case CBN_KILLFOCUS:
    case kEditorReturn:
      // EndEdit zeroes editItem before it hides the editor, so a focus loss reported during the
      // hiding finds nothing left to end.
      if (s_.editItem != 0) EndEdit(guard, code == kEditorReturn ? EditEnd::CommitByReturn : EditEnd::Commit);
      // After a key the user goes on in the control; a focus lost elsewhere stays there.
      if (code == kEditorReturn) TakeFocus(guard);
      return;
    case kEditorEscape:
      if (s_.editItem != 0) EndEdit(guard, EditEnd::Cancel);
      TakeFocus(guard);
      return;
    default:
      return;
  }
}

// A lock needs both sides: the column must have a lock flag and the item or cell the locked state.
// A cell that was never created counts as unlocked. For column 0 the item must exist.
bool TreeList::IsEditLocked(UINT index, int column) const {
  const TreeListColumn& settings = s_.columns[static_cast<std::size_t>(column)];
  if (!(settings.editFlags & kEditLocks)) return false;
  if (column == 0) return (Item(index)->state & kEditLockedState) != 0;
  const TreeListCell* cell = Cell(index, column);
  return cell != nullptr && (cell->state & kEditLockedState) != 0;
}

// Works out the editor's rectangle, starting text and font. The reference must resolve on entry;
// false means that the item vanished or its area could not be found.
bool TreeList::EditorPlace(Guard& guard, const ItemRef& ref, int column, int kind, bool wholeCell, RECT& place,
                           std::string& text, FontHandle& font) {
  const UINT index = ref.index;
  const TreeListItem* item = Resolve(ref);
  const TreeListCell* cell = column > 0 ? Cell(index, column) : nullptr;
  const bool callback = column == 0 ? (item->callbackFlags & kCallbackText) != 0
                                    : cell != nullptr && (cell->callbackFlags & kCallbackText) != 0;
  const UINT state = column == 0 ? item->state : (cell != nullptr ? cell->state : 0u);
  font = (state & TVIS_BOLD) ? s_.boldFont : s_.font;
  int width = 0;
  if (callback) {
    // Callback text is fetched through the guard, so the item may be gone afterwards. The flag set
    // next makes EndEdit hand the new text back to the owner.
    if (!TextOf(guard, ref, column, text) || Resolve(ref) == nullptr) return false;
    s_.editTextFromCallback = true;
    width = measurer_.TextWidth(font, text) + (column == 0 ? 10 : 0);
  } else if (column > 0 && cell == nullptr) {
    text.clear();
  } else {
    text = column == 0 ? item->text : cell->text;
    width = MeasuredWidth(index, column) + 10;
  }
  // Looked up again because fetching the text may have changed the cells and left the old pointer
  // stale.
  cell = column > 0 ? Cell(index, column) : nullptr;
  RECT area;
  if (!ItemArea(index, column, column == 0 || !wholeCell, area)) return false;
  if (column > 0 && cell == nullptr && !callback) width = static_cast<int>(area.right - area.left) + 10;
  const TreeListColumn& settings = s_.columns[static_cast<std::size_t>(column)];
  if (wholeCell) {
    if (column > 0 && IsCheckBoxMode(settings.editMode)) {
      // The check box stays visible beside the editor. With an area from 100 to 200 and a box 16
      // wide, left becomes 117 and the width 81. The limit keeps left inside a column narrower
      // than the box.
      area.left = std::min<LONG>(area.left + s_.cellCheckWidth + 1, area.right - 1);
    } else if (column > 0 && cell != nullptr && cell->image != kNoImage) {
      area.left = std::min<LONG>(area.left + s_.cellImageWidth + 1, area.right - 1);
    }
    width = static_cast<int>(area.right - area.left) - 2;
  } else {
    // One extra pixel per character gives slack: a three-letter text measured at 12 becomes 22
    // with its margin, then 25. A combo box also gets room for its button.
    width = std::max(width, kMinTypedWidth) + static_cast<int>(text.size());
    if (kind != kEditBox) width += measurer_.HorizontalScrollBarHeight();
    if (s_.columnCount > 0 && settings.align == ColumnAlign::Centre) {
      // An area from 100 to 200 and a width of 60 put the left edge at 120 when centred, and at
      // 140 when right-aligned.
      area.left += (area.right - area.left - width) / 2;
    } else if (s_.columnCount > 0 && settings.align == ColumnAlign::Right) {
      area.left = area.right - width;
    }
  }
  place = RECT{area.left, area.top, area.left + width, area.bottom};
  return true;
}

// Moves the caret, scrolls the item into view, creates the editor, asks the owner through
// TVN_BEGINLABELEDIT and only then shows it. Any step can let other code delete the item, so the
// reference is resolved again after each. It returns 0 if the item is gone or the owner refuses.
HWND TreeList::OpenEditor(Guard& guard, UINT index, int column, int kind, bool wholeCell,
                          const std::vector<std::string>& choices, int selected) {
  // A tree without columns still allows column 0, the item's own text.
  if (column < 0 || column >= std::max(s_.columnCount, 1) || Item(index) == nullptr || shownIn_ == nullptr) return 0;
  const ItemRef ref = RefOf(index);
  const int caretColumn = (s_.exStyle & TLS_EX_CELLSELECT) ? column : 0;
  if (s_.caretItem != index || s_.caretColumn != caretColumn) Select(guard, index, caretColumn, 0);
  if (Resolve(ref) == nullptr) return 0;
  EnsureVisibleLocked(guard, index, column);
  if (Resolve(ref) == nullptr) return 0;

  // Window calls can send messages back into the tree list, whose handlers take this lock, so it
  // is released around them.
  guard.unlock();
  const HWND editor = shownIn_->CreateEditor(kind);
  guard.lock();
  s_.editor = editor;
  s_.editorKind = kind;
  if (editor == 0 || Resolve(ref) == nullptr) return 0;
  s_.editTextFromCallback = false;

  RECT place;
  std::string text;
  FontHandle font = s_.font;
  if (!EditorPlace(guard, ref, column, kind, wholeCell, place, text, font)) return 0;
  // Kept in a local because the notification and showing the editor may let other code change the
  // shared flag; it is written back once the edit stands.
  const bool fromCallback = s_.editTextFromCallback;
  NMTVDISPINFO begin;
  begin.hdr.code = TVN_BEGINLABELEDIT;
  FillItemRecord(begin.item, index, column, kEditRecordMask);
  begin.item.pszText = text.data();
  begin.item.cchTextMax = static_cast<int>(text.size());
  begin.item.cChildren = column;
  const LRESULT refused = Notify(guard, begin.hdr);
  if (refused != 0 || Resolve(ref) == nullptr) return 0;

  HideTip(guard);
  const bool combo = kind != kEditBox;
  const int width = std::max(static_cast<int>(place.right - place.left), combo ? kMinComboWidth : kMinEditWidth);
  // A combo box sits one pixel higher than an edit box, and its height includes the open list. An
  // edit box is four pixels taller than the text.
  const int top = static_cast<int>(place.top) - (combo ? 1 : 0) + 1;
  const int height = combo ? kComboHeight : s_.textHeight + 4;
  const RECT shown{place.left + 2, top, place.left + 2 + width, top + height};
  // Setting the editor's text reports a change the user did not make.
  const bool changed = s_.editChanged;
  guard.unlock();
  shownIn_->ShowEditor(shown, font, text, choices, selected);
  guard.lock();
  s_.editChanged = changed;
  if (Resolve(ref) == nullptr) {
    guard.unlock();
    shownIn_->HideEditor();
    guard.lock();
    return 0;
  }
  s_.editTextFromCallback = fromCallback;
  // Set last, so until here the rest of the code sees no edit in progress and EndEdit would do
  // nothing.
  s_.editItem = index;
  s_.editColumn = column;
  return editor;
}

// Starts an edit at the caret from a key, a typed character or a click. True means that an editor
// opened or the value was changed directly; false means nothing was started or the direct change
// did not go through.
bool TreeList::StartEdit(Guard& guard, UINT trigger, LPARAM data) {
  const UINT index = s_.caretItem;
  const int column = s_.caretColumn;
  if (s_.editItem != 0 || column >= s_.columnCount || !(s_.style & TVS_EDITLABELS) || Item(index) == nullptr)
    return false;
  // A copy, since the column array may change while the lock is released further down.
  const TreeListColumn settings = s_.columns[static_cast<std::size_t>(column)];
  const int mode = settings.editMode;
  if (mode == 0 || IsEditLocked(index, column)) return false;
  const bool typed = trigger != VK_RETURN && trigger != kEditByIcon && trigger != kEditByDoubleClick;
  if (typed) {
    // Characters below '0', such as space and the control characters, do not start an edit.
    if (!ModeAcceptsTyping(mode) || (settings.editFlags & kEditNotByTyping) || trigger < '0') return false;
    // Set before the editor opens, because the typed character will change the text; OpenEditor
    // preserves the flag.
    s_.editChanged = true;
  } else {
    s_.editChanged = false;
  }
  // Modes 4 and 6 change the value directly on any trigger that got this far. Modes 5 and 7 do so
  // only for a click on the icon.
  if (mode >= 4 && (mode % 2 == 0 || trigger == kEditByIcon)) return ChangeWithoutEditor(guard, index, column, data);

  // Modes 5 and 7 edit in an edit box otherwise.
  const int editorMode = mode >= 5 ? 1 : mode;
  const ItemRef ref = RefOf(index);
  std::vector<std::string> choices;
  int selected = -1;
  if (editorMode >= 2) {
    choices = ColumnChoices(settings);
    std::string text;
    if (!TextOf(guard, ref, column, text)) return false;
    selected = ChoiceIndexOf(choices, text);
    // In mode 3 a text that matches no choice selects the first one, while in mode 2 the selection
    // stays at -1.
    if (selected < 0 && editorMode == 3 && !choices.empty()) selected = 0;
  }
  const bool wholeCell = (settings.editFlags & kEditWholeCell) != 0;
  // Editor modes 1, 2 and 3 map to kinds 0, 1 and 2.
  if (OpenEditor(guard, index, column, editorMode - 1, wholeCell, choices, selected) == 0) return false;
  // The character that started the edit came before the editor existed, so it is passed on now.
  // The lock is off because the editor may report the change through EditorCommand.
  if (typed && s_.editChanged) {
    guard.unlock();
    shownIn_->PassToEditor(WM_CHAR, trigger);
    guard.lock();
  }
  return true;
}

// Flips the check box, steps to the next choice, or does both in a single write, then notifies the
// owner. The item is resolved again after each call that is handed the guard.
bool TreeList::ChangeWithoutEditor(Guard& guard, UINT index, int column, LPARAM data) {
  const ItemRef ref = RefOf(index);
  const TreeListColumn settings = s_.columns[static_cast<std::size_t>(column)];
  std::string text;
  if (!TextOf(guard, ref, column, text)) return false;
  const TreeListItem* item = Resolve(ref);
  if (item == nullptr) return false;
  const TreeListCell* cell = column > 0 ? Cell(index, column) : nullptr;
  const UINT state = column == 0 ? item->state : (cell != nullptr ? cell->state : 0u);
  const bool checkBox = IsCheckBoxMode(settings.editMode);

  TVITEM change;
  change.mask = TLIF_COLUMN;
  change.hItem = index;
  change.cChildren = column;
  if (checkBox) {
    change.mask |= TVIF_STATE;
    // With the bit style only the lowest state bit flips, so 0x2000 and 0x3000 alternate and the
    // higher bits survive. Otherwise 0x1000 and 0x2000 alternate, and a state of 0 becomes 0x1000.
    change.state = (s_.exStyle & TLS_EX_BITCHECKBOX) ? ((state ^ 0x1000) & TVIS_STATEIMAGEMASK)
                                                     : ((state & 0x1000) ? 0x2000u : 0x1000u);
    change.stateMask = TVIS_STATEIMAGEMASK;
  }
  const std::vector<std::string> choices = ColumnChoices(settings);
  // Without choices only a check box has something to change.
  if (choices.empty() && !checkBox) return false;
  if (!choices.empty()) {
    const int next = NextChoiceIndex(choices, text);
    text = choices[static_cast<std::size_t>(next)];
    change.mask |= TVIF_TEXT;
    change.pszText = text.data();
    if (settings.choiceImageBase >= 0) {
      change.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
      // Choice images lie in a row from the base: base 10 and choice 2 give image 12.
      change.iImage = change.iSelectedImage = settings.choiceImageBase + next;
    }
  }
  const int written = SetItemLocked(guard, change);
  if (written < 0 || Resolve(ref) == nullptr) return false;

  NMTREEVIEW notice;
  notice.hdr.code = checkBox ? TLN_CELLSTATECHANGED : TLN_CELLCHOICECHANGED;
  FillItemRecord(notice.itemNew, index, column, kEditRecordMask);
  notice.itemNew.pszText = text.data();
  notice.itemNew.cchTextMax = kChoiceTextMax;
  notice.itemNew.cChildren = column;
  // The packed position is read as signed 16-bit halves, so 0xFFFF becomes -1 and points left of
  // or above the client area stay correct.
  notice.ptDrag = POINT{static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(data))),
                        static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(data)))};
  Notify(guard, notice.hdr);
  return written == 0;
}

// Closes the editor, reports the end and, if the owner agrees, stores the text. True means that
// the edit ended with its item still there, not that the text was stored: a cancelled or rejected
// edit also gives true.
bool TreeList::EndEdit(Guard& guard, EditEnd how) {
  // The edit is taken out of the shared state before the lock is released, so a nested call sees
  // index 0 and returns at once.
  const UINT index = std::exchange(s_.editItem, 0u);
  const int column = std::exchange(s_.editColumn, 0);
  const bool fromCallback = std::exchange(s_.editTextFromCallback, false);
  if (index == 0) return false;
  const ItemRef ref = RefOf(index);
  const bool commit = how != EditEnd::Cancel;
  std::string text;
  int choice = -1;
  guard.unlock();
  if (commit) {
    // Text and choice are read before the editor is hidden, and only for a commit.
    text = shownIn_->EditorText();
    choice = shownIn_->EditorChoice();
  }
  shownIn_->HideEditor();
  guard.lock();
  // While the lock was off, the item or its column may have been removed.
  if (Resolve(ref) == nullptr || column >= std::max(s_.columnCount, 1)) return false;

  NMTVDISPINFO end;
  end.hdr.code = TVN_ENDLABELEDIT;
  FillItemRecord(end.item, index, column, 0);
  end.item.mask = (commit ? kEditRecordMask : kEditRecordMaskNoText) | (s_.editChanged ? kEndedChanged : 0u) |
                  (how == EditEnd::CommitByReturn ? kEndedByReturn : 0u);
  end.item.cChildren = column;
  if (commit) {
    end.item.pszText = text.data();
    end.item.cchTextMax = static_cast<int>(text.size());
  }
  const LRESULT rejected = Notify(guard, end.hdr);
  if (Resolve(ref) == nullptr) return false;
  // A non-zero answer rejects the text, the reverse of the Windows tree control, where TRUE
  // accepts it.
  if (!commit || rejected != 0) return true;

  // Text that came from a callback belongs to the owner, so it goes back through TVN_SETDISPINFO
  // and is not written into the item.
  if (fromCallback) {
    NMTVDISPINFO handBack;
    handBack.hdr.code = TVN_SETDISPINFO;
    FillItemRecord(handBack.item, index, column, TVIF_TEXT | TVIF_HANDLE);
    handBack.item.pszText = text.data();
    handBack.item.cchTextMax = static_cast<int>(text.size());
    handBack.item.cChildren = column;
    Notify(guard, handBack.hdr);
    return Resolve(ref) != nullptr;
  }
  // A tree without columns has no edit settings.
  const TreeListColumn settings =
      column < s_.columnCount ? s_.columns[static_cast<std::size_t>(column)] : TreeListColumn{};
  // Moving on needs the column's flag, an end by Return and an edit mode other than 0 and 4.
  const bool movesOn = (settings.editFlags & kEditReturnMovesOn) && how == EditEnd::CommitByReturn &&
                       settings.editMode != 0 && settings.editMode != 4;
  if (movesOn && !s_.editChanged) {
    const TreeListCell* cell = column > 0 ? Cell(index, column) : nullptr;
    const std::string& stored = column == 0 ? Item(index)->text : (cell != nullptr ? cell->text : std::string());
    if (text == stored) return true;
  }
  TVITEM change;
  change.mask = TVIF_TEXT | TLIF_COLUMN;
  change.hItem = index;
  change.cChildren = column;
  change.pszText = text.data();
  if (settings.choiceImageBase >= 0 && settings.editMode != 0) {
    // Only the combo modes 2 and 3 have a choice index from the editor. Otherwise, or when none
    // was picked, the index is found from the text.
    int at = settings.editMode == 2 || settings.editMode == 3 ? choice : -1;
    if (at < 0) at = ChoiceNamedBy(settings, ColumnChoices(settings), text);
    change.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    change.iImage = change.iSelectedImage = settings.choiceImageBase + at;
  }
  if (SetItemLocked(guard, change) < 0 || Resolve(ref) == nullptr) return false;
  if (movesOn) {
    const int row = ShownRowOf(index);
    // On the last row, or if the item is no longer shown, the caret stays where it is.
    if (row >= 0 && row + 1 < s_.rowCount) {
      const UINT next = s_.rows[static_cast<std::size_t>(row) + 1];
      const ItemRef nextRef = RefOf(next);
      Select(guard, next, s_.caretColumn, TVC_BYKEYBOARD | kClearOthers);
      // Selecting may run other code that deletes the next item, so it is scrolled into view only
      // if it still exists.
      if (Resolve(nextRef) != nullptr) EnsureVisibleLocked(guard, next, s_.caretColumn);
    }
  }
  return true;
}

}  // namespace harrowg9
