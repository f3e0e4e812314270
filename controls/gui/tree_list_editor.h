#pragma once
// The tree list's in-place editor as a wx edit box or combo box laid over the control: its
// changes, VK_RETURN, VK_ESCAPE and a lost focus reach the control as the WM_COMMAND codes it
// takes (id 3). Main thread only.
#include <string>
#include <vector>

#include <wx/window.h>

#include "controls/tree_list_measurer.h"
#include "platform/base/win_types.h"

class wxTextEntry;

namespace harrowg9 {

class TreeListEditor {
 public:
  explicit TreeListEditor(wxWindow& owner);
  ~TreeListEditor();
  TreeListEditor(const TreeListEditor&) = delete;
  TreeListEditor& operator=(const TreeListEditor&) = delete;

  // A hidden, empty editor of the kind (0 edit box, 1 drop-down, 2 drop-down list), replacing
  // the earlier one; its handle.
  platform::HWND Create(int kind);
  void Show(const platform::RECT& place, FontHandle font, const std::string& text,
            const std::vector<std::string>& choices, int selected);
  void Hide();
  std::string Text() const;
  int Choice() const;
  // WM_CHAR types the character over the selection; the clipboard messages are posted.
  void Pass(platform::UINT message, platform::WPARAM wParam);

 private:
  void Destroy();
  void Tell(platform::WORD code);
  void Bind(wxWindow* editor);

  wxWindow& owner_;
  platform::HWND ownerHandle_ = 0;
  wxWindow* editor_ = nullptr;
  wxTextEntry* entry_ = nullptr;
  int kind_ = 0;
  bool dropped_ = false;  // a combo box's list is open
};

}  // namespace harrowg9
