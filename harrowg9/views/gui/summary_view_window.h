#pragma once
// The backup summary page's window: a panel holding the tree list control the model fills. The
// control's notifications reach the model through the panel's handle, and the model's menus
// open here at the cursor and hand back the command chosen.
#include <wx/panel.h>

#include "harrowg9/views/summary_view.h"

namespace harrowg9 {

class TreeListControlWindow;

class CSummaryViewWindow : public wxPanel {
 public:
  CSummaryViewWindow(wxWindow* parent, CSummaryView& model);
  ~CSummaryViewWindow() override;

  TreeListControlWindow* Control() const { return control_; }

 private:
  platform::UINT TrackMenu(int menu, platform::POINT screenPoint);

  CSummaryView& model_;
  TreeListControlWindow* control_ = nullptr;
};

}  // namespace harrowg9
