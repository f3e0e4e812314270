#pragma once
// The header above a tree list's columns: one item per column with its width, format, text and
// image, answering the HDM_* messages as a header window does. It has a message-target handle of
// its own, which names it in its notifications and to TLM_GETHEADER; where it is shown is only
// recorded, for the window that paints it.
#include <string>
#include <vector>

#include "controls/tree_list_measurer.h"
#include "platform/base/win_types.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

class TreeListHeader {
 public:
  TreeListHeader();
  ~TreeListHeader();
  TreeListHeader(const TreeListHeader&) = delete;
  TreeListHeader& operator=(const TreeListHeader&) = delete;

  platform::HWND Handle() const { return handle_; }
  // HDM_GETITEMCOUNT, HDM_INSERTITEM, HDM_DELETEITEM, HDM_GETITEM, HDM_SETITEM, HDM_SETIMAGELIST
  // and WM_SETFONT; other messages answer 0.
  platform::LRESULT HeaderProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);

  void Move(const platform::RECT& position) { position_ = position; }
  const platform::RECT& Position() const { return position_; }
  ImageListHandle Images() const { return images_; }
  FontHandle Font() const { return font_; }

 private:
  struct Item {
    int width = 0;
    int format = 0;
    std::string text;
    int image = 0;
    platform::LPARAM lParam = 0;
  };

  int InsertItem(platform::WPARAM index, const platform::HDITEM* fields);
  bool GetItem(platform::WPARAM index, platform::HDITEM* fields) const;
  bool SetItem(platform::WPARAM index, const platform::HDITEM* fields);
  static void Store(Item& item, const platform::HDITEM& fields);

  std::vector<Item> items_;
  ImageListHandle images_ = 0;
  FontHandle font_ = 0;
  platform::RECT position_;
  platform::HWND handle_ = 0;
};

}  // namespace harrowg9
