#pragma once
// The wrapper through which views and pages fill a tree list: the tree-control operations they use,
// and the column- and cell-aware ones. Every call is a message to the control's window.
#include <functional>

#include "controls/tree_list_measurer.h"
#include "controls/tree_list_messages.h"
#include "platform/base/win_types.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

class CTreeListCtrl {
 public:
  // Makes a tree list window (style: TVS_* and WS_* bits) at rect in the parent's client, child id
  // `id`, and speaks to it. Non-zero on success; fails without a window factory (no display).
  platform::BOOL Create(platform::DWORD style, const platform::RECT& rect, platform::HWND parent, platform::UINT id);
  using WindowFactory = std::function<platform::HWND(platform::DWORD style, const platform::RECT& rect,
                                                     platform::HWND parent, platform::UINT id)>;
  // Installed by the GUI front end; returns the factory it replaces.
  static WindowFactory SetWindowFactory(WindowFactory factory);

  // The tree list window this wrapper speaks to.
  void Attach(platform::HWND window) { m_hWnd = window; }
  platform::HWND GetSafeHwnd() const { return m_hWnd; }
  platform::LRESULT SendMessage(platform::UINT message, platform::WPARAM wParam = 0, platform::LPARAM lParam = 0) const;

  // width >= 0: a fixed column that wide; width < 0: a weighted column of weight -width. format < 0
  // gives no format; minWidth 0x8000 gives no minimum. The new column's index, or -1.
  int InsertColumn(int position, const char* caption, int format, int width, int minWidth);
  platform::HTREEITEM InsertItem(platform::UINT mask, const char* text, int image, int selectedImage,
                                 platform::UINT state, platform::UINT stateMask, platform::LPARAM lParam,
                                 platform::HTREEITEM parent, platform::HTREEITEM insertAfter);
  platform::HTREEITEM InsertItem(const char* text, int image, int selectedImage,
                                 platform::HTREEITEM parent = platform::TVI_ROOT,
                                 platform::HTREEITEM insertAfter = platform::TVI_LAST);
  // Column 0 is the item itself. 0 done, -1 failed.
  int SetItem(platform::HTREEITEM item, int column, platform::UINT mask, const char* text, int image,
              int selectedImage, platform::UINT state, platform::UINT stateMask, platform::LPARAM lParam);
  int SetItemState(platform::HTREEITEM item, int column, platform::UINT state, platform::UINT stateMask);
  // The control's own text: valid until the text, its item, cell or column changes; "" for a cell
  // without text, LPSTR_TEXTCALLBACK for a callback text, null for no such item or column.
  const char* GetItemText(platform::HTREEITEM item, int column) const;

  ImageListHandle SetImageList(ImageListHandle list, int which);
  platform::DWORD SetExtendedStyle(platform::DWORD mask, platform::DWORD styles);
  platform::BOOL SetItemData(platform::HTREEITEM item, platform::LPARAM data);
  platform::LPARAM GetItemData(platform::HTREEITEM item) const;
  platform::BOOL DeleteItem(platform::HTREEITEM item);
  platform::BOOL DeleteAllItems();
  platform::BOOL Expand(platform::HTREEITEM item, platform::UINT code);
  platform::HTREEITEM GetNextItem(platform::HTREEITEM item, platform::UINT code) const;
  platform::HTREEITEM GetRootItem() const { return GetNextItem(0, platform::TVGN_ROOT); }
  platform::HTREEITEM GetChildItem(platform::HTREEITEM item) const { return GetNextItem(item, platform::TVGN_CHILD); }
  platform::HTREEITEM GetNextSiblingItem(platform::HTREEITEM item) const {
    return GetNextItem(item, platform::TVGN_NEXT);
  }
  platform::HTREEITEM GetSelectedItem() const { return GetNextItem(0, platform::TVGN_CARET); }

  platform::HWND m_hWnd = 0;
};

}  // namespace harrowg9
