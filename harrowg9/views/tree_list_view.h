#pragma once
// CTreeListView: a view whose one control is a tree list window. The view speaks to the control
// through its wrapper; the GUI front end makes the window and attaches it, tests attach a
// control behind a plain message target.
#include "controls/tree_list_ctrl.h"

namespace harrowg9 {

class CTreeListView {
 public:
  virtual ~CTreeListView() = default;
  // Style of the control's window: WS_CHILD | WS_VISIBLE | WS_BORDER and the view's own bits.
  virtual platform::DWORD ControlStyle() const;
  CTreeListCtrl& GetTreeListCtrl() { return control_; }
  const CTreeListCtrl& GetTreeListCtrl() const { return control_; }
  // The control's window is there: the view sets it up (styles, images, columns).
  virtual void OnInitialUpdate() {}

 private:
  CTreeListCtrl control_;
};

}  // namespace harrowg9
