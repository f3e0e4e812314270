#pragma once
// Who a tree list talks to: its parent, which receives the notifications a control window sends
// with WM_NOTIFY, and the window it is shown in, which repaints and shows the scroll bars. A
// headless control has a parent and no window.
#include <string>
#include <vector>

#include "controls/tree_list_measurer.h"
#include "platform/base/win_types.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

class TreeListParent {
 public:
  virtual ~TreeListParent() = default;
  // WM_NOTIFY: controlId is the control's child id; the record begins with NMHDR and stays valid
  // during the call. The parent may send the control any message meanwhile.
  virtual platform::LRESULT OnNotify(platform::WPARAM controlId, platform::NMHDR* record) = 0;
};

class TreeListWindow {
 public:
  virtual ~TreeListWindow() = default;
  // An area of the client to paint again. Called while the control is locked: it must not call
  // back into the control.
  virtual void Invalidate(const platform::RECT& area) = 0;
  // New values of a scroll bar (SB_HORZ, SB_VERT), range 0..maximum. Called with the control
  // unlocked.
  virtual void SetScrollBar(int bar, int maximum, int page, int position) = 0;
  // Whether VK_SHIFT or VK_CONTROL is held during the key message being handled (mouse messages
  // carry their keys). Called with the control unlocked.
  virtual bool KeyHeld(platform::WPARAM /*key*/) { return false; }
  // Gives the control's window the focus; it answers with WM_SETFOCUS. Called with the control
  // unlocked.
  virtual void TakeFocus() {}
  // The tracking tooltip: the whole text with its top-left corner at a client point, in the font;
  // HideTip ends it. Called with the control unlocked.
  virtual void ShowTip(const std::string& /*text*/, platform::POINT /*at*/, FontHandle /*font*/) {}
  virtual void HideTip() {}
  // Makes the tooltip window (TVM_GETTOOLTIPS names it); 0 when there is none. Called with the
  // control unlocked, or from its constructor.
  virtual platform::HWND CreateTipWindow() { return 0; }

  // The in-place editor, a child with id 3 that tells the control of its changes, keys and focus
  // with WM_COMMAND. All called with the control unlocked.
  // A new hidden, empty editor (kind 0 edit box, 1 drop-down combo box, 2 drop-down list),
  // destroying an earlier one; 0 when none could be made.
  virtual platform::HWND CreateEditor(int /*kind*/) { return 0; }
  // Lays the editor over place in the font, adds the choices, shows the text all selected (and
  // the choice `selected` unless -1) and gives the editor the focus.
  virtual void ShowEditor(const platform::RECT& /*place*/, FontHandle /*font*/, const std::string& /*text*/,
                          const std::vector<std::string>& /*choices*/, int /*selected*/) {}
  virtual void HideEditor() {}
  virtual std::string EditorText() { return {}; }
  // The choice picked in a combo box; -1 for none.
  virtual int EditorChoice() { return -1; }
  // A typed character (WM_CHAR) or a clipboard message (WM_CUT, WM_COPY, WM_PASTE, posted).
  virtual void PassToEditor(platform::UINT /*message*/, platform::WPARAM /*wParam*/) {}
};

}  // namespace harrowg9
