/*
 * Turns typed calls into messages to one tree list window. Most methods fill a column, item or
 * insert record on the stack, send its address and cast the reply, so the control has to be done
 * with the record before the send returns. The calls share m_hWnd, which Create or Attach must set
 * first. Create also depends on a process-wide window factory that has to be installed beforehand.
 */
#include "controls/tree_list_ctrl.h"

#include <utility>

#include "controls/tree_list_class.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

using namespace platform;

namespace {

// The longest caption or text a caller hands in, as the control is told.
constexpr int kTextLimit = 256;
// Compared for equality only, so every other value, 0 included, is sent as a real minimum.
constexpr int kNoMinimumWidth = 0x8000;

// A function-local static is built on first use, so a factory can be installed even during another
// file's static initialisation.
CTreeListCtrl::WindowFactory& Factory() {
  static CTreeListCtrl::WindowFactory factory;
  return factory;
}

}  // namespace

// Handing back the old factory lets a caller restore it later; installing an empty one makes
// Create fail again.
CTreeListCtrl::WindowFactory CTreeListCtrl::SetWindowFactory(WindowFactory factory) {
  return std::exchange(Factory(), std::move(factory));
}

// m_hWnd changes only on success, so a failed call leaves an earlier attachment in place.
BOOL CTreeListCtrl::Create(DWORD style, const RECT& rect, HWND parent, UINT id) {
  if (!RegisterTreeListClass() || !Factory()) return FALSE;
  const HWND window = Factory()(style, rect, parent, id);
  if (window == 0) return FALSE;
  Attach(window);
  return TRUE;
}

LRESULT CTreeListCtrl::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return platform::SendMessage(m_hWnd, message, wParam, lParam);
}

// Optional values are told to the control through mask bits: a null caption, a negative format or
// the no-minimum value leaves its bit out.
int CTreeListCtrl::InsertColumn(int position, const char* caption, int format, int width, int minWidth) {
  LVCOLUMN column;
  if (caption != nullptr) {
    column.mask |= LVCF_TEXT;
    column.pszText = const_cast<char*>(caption);
    column.cchTextMax = kTextLimit;
  }
  if (format >= 0) {
    column.mask |= LVCF_FMT | TLCF_MARKER;
    column.fmt = format;
  }
  if (minWidth != kNoMinimumWidth) {
    // The minimum width travels in iOrder, so the control must read that field as a width and not
    // as a column position.
    column.mask |= LVCF_ORDER;
    column.iOrder = minWidth;
  }
  if (width >= 0) {
    column.mask |= LVCF_WIDTH;
    column.cx = width;
  } else {
    // The subitem bit marks cx as a weight: width -3 sends cx 3 with this bit, while width 3 sends
    // cx 3 with LVCF_WIDTH.
    column.mask |= LVCF_SUBITEM;
    column.cx = -width;
  }
  return static_cast<int>(
      SendMessage(TLM_INSERTCOLUMN, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&column)));
}

HTREEITEM CTreeListCtrl::InsertItem(UINT mask, const char* text, int image, int selectedImage, UINT state,
                                    UINT stateMask, LPARAM lParam, HTREEITEM parent, HTREEITEM insertAfter) {
  TVINSERTSTRUCT insert;
  insert.hParent = parent;
  insert.hInsertAfter = insertAfter;
  // This call has no child count to give, so the bit is removed even if the caller set it.
  insert.item.mask = mask & ~TVIF_CHILDREN;
  insert.item.pszText = const_cast<char*>(text);
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  insert.item.state = state;
  insert.item.stateMask = stateMask;
  insert.item.lParam = lParam;
  return static_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

HTREEITEM CTreeListCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent,
                                    HTREEITEM insertAfter) {
  // State, state mask and lParam are zero fillers; the mask does not name them.
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent,
                    insertAfter);
}

int CTreeListCtrl::SetItem(HTREEITEM item, int column, UINT mask, const char* text, int image, int selectedImage,
                           UINT state, UINT stateMask, LPARAM lParam) {
  TVITEM fields;
  // The column index rides in cChildren, and TLIF_COLUMN tells the control to read it that way.
  fields.mask = mask | TLIF_COLUMN;
  fields.hItem = item;
  fields.cChildren = column;
  fields.pszText = const_cast<char*>(text);
  fields.cchTextMax = text != nullptr ? kTextLimit : 0;
  fields.iImage = image;
  fields.iSelectedImage = selectedImage;
  fields.state = state;
  fields.stateMask = stateMask;
  fields.lParam = lParam;
  return static_cast<int>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&fields)));
}

int CTreeListCtrl::SetItemState(HTREEITEM item, int column, UINT state, UINT stateMask) {
  return SetItem(item, column, TVIF_STATE | TVIF_HANDLE, nullptr, 0, 0, state, stateMask, 0);
}

const char* CTreeListCtrl::GetItemText(HTREEITEM item, int column) const {
  TVITEM fields;
  // TLIF_TEXTPTR asks for a pointer to the stored text, which is why no buffer or length is
  // supplied.
  fields.mask = TVIF_TEXT | TLIF_COLUMN | TLIF_TEXTPTR;
  fields.hItem = item;
  fields.cChildren = column;
  if (SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&fields)) == FALSE) return nullptr;
  return fields.pszText;
}

ImageListHandle CTreeListCtrl::SetImageList(ImageListHandle list, int which) {
  return static_cast<ImageListHandle>(
      SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(which), static_cast<LPARAM>(list)));
}

DWORD CTreeListCtrl::SetExtendedStyle(DWORD mask, DWORD styles) {
  return static_cast<DWORD>(SendMessage(TVM_SETEXTENDEDSTYLE, mask, styles));
}

BOOL CTreeListCtrl::SetItemData(HTREEITEM item, LPARAM data) {
  TVITEM fields;
  fields.mask = TVIF_PARAM | TVIF_HANDLE;
  fields.hItem = item;
  fields.lParam = data;
  // The control answers 0 for success, so the reply is inverted to give TRUE.
  return SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&fields)) == 0 ? TRUE : FALSE;
}

LPARAM CTreeListCtrl::GetItemData(HTREEITEM item) const {
  TVITEM fields;
  fields.mask = TVIF_PARAM | TVIF_HANDLE;
  fields.hItem = item;
  SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&fields));
  return fields.lParam;
}

BOOL CTreeListCtrl::DeleteItem(HTREEITEM item) {
  return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, static_cast<LPARAM>(item)));
}

// TVI_ROOT as the item to delete stands for the whole tree.
BOOL CTreeListCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }

BOOL CTreeListCtrl::Expand(HTREEITEM item, UINT code) {
  return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, static_cast<LPARAM>(item)));
}

HTREEITEM CTreeListCtrl::GetNextItem(HTREEITEM item, UINT code) const {
  return static_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, static_cast<LPARAM>(item)));
}

}  // namespace harrowg9
