#pragma once
// The preview pane's event log: UM_RUN_LOG_LINE, sent from any thread, appends a text in its
// colour at the end (the sender ends its lines itself), and the view follows the end.
#include <wx/textctrl.h>

#include "platform/base/win_types.h"

namespace harrowg9 {

class CRichEditCtrlGS : public wxTextCtrl {
 public:
  CRichEditCtrlGS(wxWindow* parent, int id, const wxPoint& position = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);

  // wParam: the text (NUL-terminated, the sender's); lParam: its colour (COLORREF). 0.
  platform::LRESULT OnAppendLine(platform::WPARAM wParam, platform::LPARAM lParam);
};

}  // namespace harrowg9
