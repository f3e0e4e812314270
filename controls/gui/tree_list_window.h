#pragma once
// The tree list as a wx window: its messages go to the control's window procedure, its drawing
// surface shows what the control paints, the header above the columns is a child window, and
// mouse, keys, focus and scroll bars become the messages the control answers. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include <wx/window.h>

#include "controls/gui/tree_list_editor.h"
#include "controls/tree_list.h"
#include "controls/tree_list_draw_measurer.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class TreeListHeaderWindow;
class TreeListTipWindow;

class TreeListControlWindow final : public wxWindow, private TreeListWindow, private TreeListParent {
 public:
  // parent: the window that gets the notifications (WM_NOTIFY); style: TVS_* and WS_* bits.
  TreeListControlWindow(wxWindow* parentWindow, platform::DWORD style, const platform::RECT& rect, platform::UINT id);
  ~TreeListControlWindow() override;

  platform::HWND Handle() const { return handle_; }
  TreeList& Control() { return *control_; }

 private:
  // TreeListWindow.
  void Invalidate(const platform::RECT& area) override;
  void SetScrollBar(int bar, int maximum, int page, int position) override;
  bool KeyHeld(platform::WPARAM key) override;
  void TakeFocus() override;
  void ShowTip(const std::string& text, platform::POINT at, FontHandle font) override;
  void HideTip() override;
  platform::HWND CreateTipWindow() override;
  platform::HWND CreateEditor(int kind) override;
  void ShowEditor(const platform::RECT& place, FontHandle font, const std::string& text,
                  const std::vector<std::string>& choices, int selected) override;
  void HideEditor() override;
  std::string EditorText() override;
  int EditorChoice() override;
  void PassToEditor(platform::UINT message, platform::WPARAM wParam) override;
  // The tip window the control names, when it is one of ours.
  TreeListTipWindow* ShownTip() const;
  // TreeListParent.
  platform::LRESULT OnNotify(platform::WPARAM controlId, platform::NMHDR* record) override;

  void BindInput();
  void SendMouse(platform::UINT message, const wxMouseEvent& event);

  void OnKeyDown(wxKeyEvent& event);
  void OnScroll(wxScrollWinEvent& event, int bar);
  void FollowHeader();

  platform::HWND handle_ = 0;
  platform::HWND parentHandle_ = 0;
  TreeListDrawMeasurer measurer_;
  std::unique_ptr<TreeList> control_;
  TreeListHeaderWindow* header_ = nullptr;
  TreeListEditor editor_{*this};
  bool shiftHeld_ = false;
  bool controlHeld_ = false;
};

// The window factory of CTreeListCtrl::Create: a TreeListControlWindow inside the parent's wx
// window; 0 when the parent is no wx window.
platform::HWND MakeTreeListWindow(platform::DWORD style, const platform::RECT& rect, platform::HWND parent,
                                  platform::UINT id);

}  // namespace harrowg9
