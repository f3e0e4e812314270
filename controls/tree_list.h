#pragma once
// The tree list: a tree in its first column and text cells in up to 31 more under a header, one
// row per shown item. It answers the standard tree-view messages with their records plus its own
// TLM_* messages (TreeListWndProc), and offers the same operations as typed methods. Its parent
// gets the standard notifications through TreeListParent.
//
// Locking: every operation on items, cells, rows and columns holds the control's lock, and lets
// it go around every call out (notifications, compare functions, scroll bars), so the parent may
// send the control anything meanwhile. Afterwards the item is looked up again by index and by
// identity: an item the parent deleted (even when a newer one took its index) ends the operation
// with its failure result. Insertions, deletions and sorts are refused while a sort or a sorted
// insertion is out asking the parent.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "controls/tree_list_header.h"
#include "controls/tree_list_host.h"
#include "controls/tree_list_measurer.h"
#include "controls/tree_list_messages.h"
#include "controls/tree_list_state.h"
#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

class TreeList {
 public:
  // The window's creation: window is the control's own handle (named in every notification),
  // childId its id under the parent, style its TVS_* (and WS_*) style.
  TreeList(platform::HWND window, platform::WPARAM childId, platform::DWORD style, TreeListParent& parent,
           TreeListMeasurer& measurer, TreeListWindow* shownIn = nullptr);
  // The window's destruction: every item is deleted with its notifications.
  ~TreeList();
  TreeList(const TreeList&) = delete;
  TreeList& operator=(const TreeList&) = delete;

  // The window procedure: TVM_*, TLM_* and the window messages a control window gets.
  platform::LRESULT TreeListWndProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);

  // Items.
  platform::HTREEITEM InsertItem(const platform::TVINSERTSTRUCT& insert);
  // TVI_ROOT (or 0 while items exist) deletes every item.
  platform::BOOL DeleteItem(platform::HTREEITEM item);
  // TRUE or FALSE.
  platform::BOOL GetItem(platform::TVITEM& item);
  // 0 done, -1 invalid or vanished item (1 when an expansion asked for was refused).
  int SetItem(const platform::TVITEM& item);
  platform::UINT GetItemState(platform::HTREEITEM item, platform::UINT mask);
  platform::BOOL Expand(platform::HTREEITEM item, platform::UINT code);
  // An item, or for codes 12, 13 and 16 a column.
  platform::LRESULT GetNextItem(platform::HTREEITEM item, platform::UINT code);
  platform::HTREEITEM FindItem(platform::HTREEITEM start, const TLFINDITEM& wanted);
  platform::BOOL SortChildren(platform::HTREEITEM parent, bool recursive);
  platform::BOOL SortChildrenCB(const platform::TVSORTCB& sort, bool recursive);
  platform::BOOL SortChildrenEx(const platform::TVSORTCB& sort, bool recursive);
  // 1 shown already, 0 ancestors were expanded (or refused), -1 invalid item.
  int EnsureVisible(platform::HTREEITEM item, int column);
  platform::BOOL GetItemRect(platform::WPARAM flags, platform::RECT& rect);

  // Selection made by the program.
  platform::BOOL SelectItem(platform::UINT code, platform::HTREEITEM item);
  platform::BOOL SelectCell(platform::HTREEITEM item, int column);
  platform::BOOL SetDropCell(int column, platform::HTREEITEM item);

  // User data behind every item; rows.
  void* GetItemData(platform::HTREEITEM item);
  platform::LRESULT SetItemDataSize(platform::LPARAM size);
  int GetItemRow(platform::HTREEITEM item);
  platform::HTREEITEM GetItemAtRow(platform::LPARAM row);

  // Own colours of an item (column 0) or cell; kNoColour when none.
  COLORREF GetCellColour(platform::HTREEITEM item, int column, bool background);
  COLORREF SetCellColour(platform::HTREEITEM item, int column, COLORREF colour, bool background);

  // Columns.
  int InsertColumn(int position, const platform::LVCOLUMN& column);
  platform::BOOL DeleteColumn(int column);
  platform::BOOL GetColumn(int column, platform::LVCOLUMN& fields);
  platform::BOOL SetColumn(int column, const platform::LVCOLUMN& fields);
  int GetColumnWidth(int column, int fallback);
  platform::BOOL SetColumnWidth(int column, int width);
  // The header's notifications (WM_NOTIFY from child id 1).
  platform::LRESULT OnHeaderNotify(platform::NMHEADER& notice);

  // Appearance.
  int SetIndent(int indent);
  int SetItemHeight(int height);
  COLORREF SetColour(platform::WPARAM slot, COLORREF colour);
  COLORREF GetColour(platform::WPARAM slot) const;
  platform::DWORD SetExtendedStyle(platform::DWORD mask, platform::DWORD bits);
  ImageListHandle SetImageList(platform::WPARAM which, ImageListHandle list);
  ImageListHandle GetImageList(platform::WPARAM which) const;
  void SetFont(FontHandle font);
  void StyleChanged(platform::DWORD style);
  void SystemColoursChanged();

  // Window state.
  void Resize(int width, int height);
  void SetFocused(bool focused);
  void Enable(bool enabled);
  void ResetScrollBars();
  void Scroll(int bar, platform::WORD code, int thumb);
  platform::LRESULT MouseWheel(platform::WORD keys, int delta);

  // Paints the part `update` of the client into dc (WM_PAINT).
  void Paint(platform::HDC dc, const platform::RECT& update);
  // TVM_CREATEDRAGIMAGE: an image list the caller destroys; 0 for no such item or column.
  ImageListHandle CreateDragImage(int column, platform::HTREEITEM item);
  // TVM_SETINSERTMARK: the placeholder item's index, or the deletion's result for item 0.
  platform::LRESULT SetInsertMark(bool after, platform::HTREEITEM item);

  // Input. TVM_HITTEST: the item at info.pt (0 for none) with what lies there in info.flags.
  platform::HTREEITEM HitTest(platform::TVHITTESTINFO& info);
  // WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, and the button-ups.
  void MouseButton(platform::UINT message, platform::WPARAM keys, int x, int y);
  void MouseButtonUp(platform::UINT message, platform::WPARAM keys, int x, int y);
  void KeyDown(platform::WPARAM key, platform::LPARAM keyData);
  // WM_MOUSEMOVE: the tooltip, hot tracking and the start of a drag.
  void MouseMove(platform::WPARAM keys, int x, int y);
  // WM_TIMER of the tooltip (other timers are ignored).
  void Timer(platform::WPARAM id);
  // WM_CHAR: incremental search by the typed characters.
  void Character(platform::WPARAM character, int repeat);
  // TVM_GETISEARCHSTRING.
  platform::LRESULT GetSearchString(char* buffer);
  // TVM_SETTOOLTIPS: the previous tooltip window; 0 sends the tips nowhere.
  platform::HWND SetToolTips(platform::HWND tooltip);

  // In-place editing. TVM_EDITLABEL: column in bits 0-28, editor kind in bits 29-30, bit 31 the
  // whole cell; the editor window, or 0 (also without TVS_EDITLABELS).
  platform::HWND EditLabel(platform::WPARAM request, platform::HTREEITEM item);
  // TVM_ENDEDITLABELNOW: ends an open edit, keeping the text unless cancel.
  void EndEditLabelNow(bool cancel);
  // TLM_SETCOLUMNEDIT: flags in bits 0-7, mode in bits 7-9, column in bits 10-15, separator in
  // bits 16-23, number of choices in bits 24-31; the choice list stays the caller's.
  platform::BOOL SetColumnEdit(platform::WPARAM packed, const void* choices);
  // TLM_SETCHOICEIMAGEBASE: only for a column with an edit mode.
  platform::BOOL SetChoiceImageBase(int column, int image);
  // WM_COMMAND from the editor (id 3): its changes, keys and lost focus.
  void EditorCommand(platform::WORD code);

  // The text width an item (column 0) or cell is laid out with, measured once in the control's
  // fonts and kept until the text, the bold state or the font changes. 0 for no item or cell.
  int CachedTextWidth(platform::HTREEITEM item, int column);

  const TreeListState& State() const { return s_; }
  const TreeListHeader* Header() const { return header_.get(); }

 private:
  using Guard = std::unique_lock<std::mutex>;

  // The lock for one operation. At its end the scroll bars that changed go to the window, with
  // the lock let go, so nothing runs on after the call out.
  struct Locked {
    explicit Locked(TreeList& control) : control(control), guard(control.lock_) {}
    ~Locked() { control.FlushScrollBars(guard); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    TreeList& control;
    Guard guard;
  };

  struct ScrollBarValues {
    int maximum = 0;
    int page = 0;
    int position = 0;
    bool operator==(const ScrollBarValues&) const = default;
  };

  // An item as it was when the lock was let go: the same index with another serial is another item.
  struct ItemRef {
    platform::UINT index = 0;
    std::uint64_t serial = 0;
  };

  // What the parent answered for callback values (TVN_GETDISPINFO).
  struct CallbackAnswer {
    std::string text;
    int image = 0;
    int selectedImage = 0;
  };

  // RecomputeColumnPositions: no edge moved.
  static constexpr int kNoEdgeMoved = 1 << 30;

  // Lookups: null for 0, TVI_ROOT, free slots and indices beyond the table.
  TreeListItem* Item(platform::UINT index) const;
  TreeListItem* Item(platform::HTREEITEM handle) const;
  ItemRef RefOf(platform::UINT index) const;
  TreeListItem* Resolve(const ItemRef& ref) const;
  TreeListCell* Cell(platform::UINT index, int column) const;
  TreeListCell* CellCreated(platform::UINT index, int column);
  bool IsShown(platform::UINT index) const;
  // Of an item, or of the root for 0.
  platform::UINT& FirstChildOf(platform::UINT parent);
  platform::UINT& LastChildOf(platform::UINT parent);

  // Calls out, with the lock let go meanwhile.
  platform::LRESULT Notify(Guard& guard, platform::NMHDR& record);
  // false when the item vanished meanwhile.
  bool AskCallbackValues(Guard& guard, const ItemRef& ref, int column, platform::UINT wanted, CallbackAnswer& answer);
  bool TextOf(Guard& guard, const ItemRef& ref, int column, std::string& text);
  // hItem, state (an item's, or for a cell the cell's with the item's shared bits), stateMask,
  // lParam and, for a cell, TLIF_COLUMN with the column in cChildren.
  void FillItemRecord(platform::TVITEM& record, platform::UINT index, int column, platform::UINT mask) const;

  // Items (tree_list_items.cpp).
  platform::HTREEITEM InsertLocked(Guard& guard, const platform::TVINSERTSTRUCT& insert);
  bool GrowTables();
  platform::UINT ChooseIndex() const;
  // The sibling the new item goes after (0 = first); false when an item vanished meanwhile.
  bool PlaceSorted(Guard& guard, platform::UINT parent, const TreeListItem& fresh, platform::HTREEITEM compare,
                   platform::UINT& previous);
  bool DeleteLocked(Guard& guard, platform::HTREEITEM handle);
  bool DeleteSubtree(Guard& guard, platform::UINT index, bool rebuildRows);
  bool DeleteOne(Guard& guard, platform::UINT index, bool rebuildRows);
  // The item, or an ancestor of it, is out notifying its own deletion.
  bool IsBeingDeleted(platform::UINT index) const;

  // Reading and changing items (tree_list_item_access.cpp).
  int SetItemLocked(Guard& guard, const platform::TVITEM& fields);
  int ChangeItemState(Guard& guard, platform::UINT index, int column, platform::UINT state, platform::UINT mask);

  // Rows (tree_list_rows.cpp).
  // The item after index in display order (only through expanded items when onlyExpanded), not
  // leaving the subtree of within; 0 at the end.
  platform::UINT NextInTreeOrder(platform::UINT index, bool onlyExpanded, platform::UINT within = 0) const;
  void RebuildRowsFrom(platform::UINT index);
  void RebuildRowsFromTop();
  int EnsureVisibleLocked(Guard& guard, platform::UINT index, int column);
  void ScrollColumnIntoView(int column);

  // Expanding (tree_list_expand.cpp). ToggleExpanded: 0 done, 1 refused, -1 vanished.
  platform::BOOL ExpandLocked(Guard& guard, platform::UINT index, platform::UINT code);
  int ToggleExpanded(Guard& guard, platform::UINT index, bool partial);
  void CollapseReset(Guard& guard, const ItemRef& ref);
  void MoveCaretToShownAncestor(Guard& guard);

  // Selection (tree_list_selection.cpp). Select: 0 refused or invalid, 1 done, 2 done with single expand.
  int Select(Guard& guard, platform::UINT index, int column, platform::UINT action);
  int ToggleSelected(Guard& guard, platform::UINT index, platform::UINT action);
  void DescribeSelection(platform::TVITEM& record, platform::UINT index, int column) const;
  void ExpandSingleBranch(Guard& guard, platform::UINT action, const ItemRef& oldRef, const ItemRef& newRef);
  platform::BOOL SetDropCellLocked(int column, platform::HTREEITEM item);

  // Sorting (tree_list_sort.cpp).
  enum class SortKind { Text, Callback, CallbackEx };
  platform::BOOL SortLocked(Guard& guard, platform::HTREEITEM parent, bool recursive, SortKind kind,
                            const platform::TVSORTCB* sort);
  bool SortLevel(Guard& guard, platform::UINT parent, SortKind kind, const platform::TVSORTCB* sort);

  // Columns (tree_list_columns.cpp, tree_list_column_layout.cpp, tree_list_header_tracking.cpp).
  int InsertColumnLocked(Guard& guard, int position, const platform::LVCOLUMN& fields);
  bool DeleteColumnLocked(Guard& guard, int column);
  void CreateHeader();
  void DestroyHeader();
  void SetHeaderWidth(int column, int width);
  void DistributeWidth(int change);
  void RecomputeWidthSums();
  int RecomputeColumnPositions();
  void ShiftColumnIndices(int from, int by);
  void Track(int column, platform::HDITEM& fields);
  int OptimalWidth(int column) const;

  // Scrolling and size (tree_list_scrolling.cpp). The scroll bars are recorded here and handed
  // to the window when the operation ends.
  void UpdateHScroll();
  void UpdateVScroll();
  void FlushScrollBars(Guard& guard);
  int HScrollLimit() const;
  int TopRowLimit() const;
  void SetScrollX(int x);
  void SetTopRow(int row);
  void RecomputePageRows();
  void MoveHeader();

  // Appearance (tree_list_appearance.cpp).
  bool TakeFonts(FontHandle font);
  void RecomputeItemHeight(bool force);
  void TakeDefaultColours();
  void BuildCheckBoxStateImages();
  void DropOwnStateImages();
  void ApplyStyle(platform::DWORD style);
  void ClearTextWidths();

  // Painting (tree_list_painting.cpp, tree_list_label.cpp).
  struct PaintPass;
  struct Label;
  // WM_PAINT: into dc when given, else the window's update region through a memory context.
  void PaintMessage(platform::HDC dc);
  void PaintLocked(Guard& guard, platform::HDC dc, const platform::RECT& update);
  // false when the item vanished while its callback values were asked.
  bool PaintRow(Guard& guard, PaintPass& pass, int row);
  void PaintTreeCell(PaintPass& pass, platform::UINT index, int top, COLORREF rowColour);
  void PaintCell(PaintPass& pass, platform::UINT index, int column, int top, COLORREF rowColour);
  void PaintLabel(PaintPass& pass, Label& label);
  void PaintBelowRows(PaintPass& pass, int top);
  bool AskPaintedValues(Guard& guard, const ItemRef& ref, int column, PaintPass& pass);

  // Input (tree_list_hit_test.cpp, tree_list_mouse.cpp, tree_list_keyboard.cpp, tree_list_search.cpp).
  platform::HTREEITEM HitTestLocked(platform::TVHITTESTINFO& info);
  // CachedTextWidth under the lock.
  int MeasuredWidth(platform::UINT index, int column);
  bool KeyHeld(platform::WPARAM key) const;
  void TakeFocus(Guard& guard);
  void ClearHotMarks();
  void SetHotMarks(platform::UINT index, int column);
  // Flips an item's check box (state image 1 and 2, or bit 0x1000 with TLS_EX_BITCHECKBOX); with
  // notify the parent hears TLN_CELLSTATECHANGED. false when the item vanished.
  bool ToggleCheckBox(Guard& guard, platform::UINT index, platform::POINT at, bool notify);
  // Gives the hidden descendants of a collapsed item the item's selected state.
  void PassSelectionToHidden(Guard& guard, platform::UINT index, platform::UINT action);
  // hitFlags: what the hit test found under the point `at`.
  void ClickOnItem(Guard& guard, platform::UINT message, platform::WPARAM keys, platform::UINT index, int column,
                   bool onCell, platform::UINT hitFlags, platform::POINT at);
  void ShiftClick(Guard& guard, platform::UINT message, platform::UINT index);
  void MoveCaretByKey(Guard& guard, platform::WPARAM key, bool shift);
  void ScrollByKey(Guard& guard, platform::WPARAM key);
  // The row of the item or of its nearest shown ancestor; -1 for none.
  int ShownRowOf(platform::UINT index) const;
  // Notifies a plain record (NM_CLICK and the like).
  void NotifyCode(Guard& guard, platform::UINT code);

  // Tooltips (tree_list_tooltip.cpp).
  void UpdateTip(Guard& guard, platform::UINT index, platform::UINT flags);
  void ShowTip(Guard& guard, platform::UINT index, int column, const std::string& text, platform::POINT at,
               FontHandle font);
  void HideTip(Guard& guard);
  // The parent's tooltip text (TLS_EX_TOOLTIPNOTIFY): 0 not given, 1 shown, -1 vanished.
  int AskTip(Guard& guard, const ItemRef& ref, int column, const platform::RECT& area);
  // The text part of an item (column 0) or cell on the client, as TVM_GETITEMRECT finds it.
  bool TextRect(platform::UINT index, int column, platform::RECT& rect) const;
  // GetItemRect under the lock; column -1: the whole row.
  bool ItemArea(platform::UINT index, int column, bool pastLeadIn, platform::RECT& rect) const;

  // In-place editing (tree_list_edit.cpp).
  enum class EditEnd { Cancel, Commit, CommitByReturn };
  // Opens the editor over the item's text or cell; 0 when refused or not made.
  platform::HWND OpenEditor(Guard& guard, platform::UINT index, int column, int kind, bool wholeCell,
                            const std::vector<std::string>& choices, int selected);
  // An edit started by the user on the caret's cell: trigger is VK_RETURN, kEditByIcon,
  // kEditByDoubleClick or a typed character; data the key data or the mouse position.
  bool StartEdit(Guard& guard, platform::UINT trigger, platform::LPARAM data);
  // Modes 4-7 without an editor: the next choice, and the check box of modes 6 and 7.
  bool ChangeWithoutEditor(Guard& guard, platform::UINT index, int column, platform::LPARAM data);
  // false when no edit was open or its item is gone.
  bool EndEdit(Guard& guard, EditEnd how);
  bool IsEditLocked(platform::UINT index, int column) const;
  // The editor's place, width and text for the item (column 0) or cell.
  bool EditorPlace(Guard& guard, const ItemRef& ref, int column, int kind, bool wholeCell, platform::RECT& place,
                   std::string& text, FontHandle& font);

  // Geometry and repainting (tree_list_geometry.cpp).
  bool RowInPage(int row) const;
  int RowTop(int row) const;
  void InvalidateArea(int left, int top, int right, int bottom);
  void InvalidateItemArea();
  void InvalidateRow(platform::UINT index);
  void InvalidateCell(platform::UINT index, int column);
  void InvalidateFromRow(int row);

  TreeListState s_;
  TreeListParent& parent_;
  TreeListMeasurer& measurer_;
  TreeListWindow* shownIn_;
  std::unique_ptr<TreeListHeader> header_;
  std::mutex lock_;
  std::uint64_t nextSerial_ = 1;
  // Items whose deletion is out notifying; neither they nor their ancestors can be deleted again.
  std::vector<platform::UINT> beingDeleted_;
  std::array<ScrollBarValues, 2> scrollWanted_{};
  std::array<ScrollBarValues, 2> scrollShown_{};
};

}  // namespace harrowg9
