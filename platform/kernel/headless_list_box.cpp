/*
 * Stores a list box's lines in memory and answers its messages from them. Each window is a message
 * target whose closure shares ownership of one ListBoxState, so the state lives as long as a copy
 * of that closure does. One switch handles the messages, and those it has no case for yield 0.
 */
#include "platform/kernel/headless_list_box.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/list_box_window.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_handles.h"

namespace platform {

namespace {

constexpr LRESULT kCellWidth = 8;

struct ListBoxState {
  std::vector<std::string> lines;
  LRESULT horizontalExtent = 0;
};

LRESULT HandleListBoxMessage(ListBoxState& box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_ADDSTRING:
      box.lines.emplace_back(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
      // The new line goes last, so its index is the size less one: 0 for the first line added.
      return static_cast<LRESULT>(box.lines.size() - 1);
    case LB_RESETCONTENT:
      box.lines.clear();
      return 0;
    case LB_GETCOUNT:
      return static_cast<LRESULT>(box.lines.size());
    case LB_GETTEXTLEN:
      return wParam < box.lines.size() ? static_cast<LRESULT>(box.lines[wParam].size()) : LB_ERR;
    case LB_GETTEXT:
      if (wParam >= box.lines.size() || lParam == 0) return LB_ERR;
      // Copies the terminator too: "abc" writes 4 bytes but returns 3.
      std::memcpy(reinterpret_cast<char*>(lParam), box.lines[wParam].c_str(), box.lines[wParam].size() + 1);
      return static_cast<LRESULT>(box.lines[wParam].size());
    case LB_SETHORIZONTALEXTENT:
      box.horizontalExtent = static_cast<LRESULT>(wParam);
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return box.horizontalExtent;
    case LB_GETAVERAGECHARWIDTH:
      return kCellWidth;
    default:
      return 0;
  }
}

}  // namespace

HWND CreateHeadlessListBox() {
  auto state = std::make_shared<ListBoxState>();
  return CreateMessageTarget([state](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    return HandleListBoxMessage(*state, message, wParam, lParam);
  });
}

}  // namespace platform
