#pragma once
// The About dialog (100): the program's icon, name, version line (4003) and a link (1261) to the
// maker's web site.
#include <wx/dialog.h>

namespace harrowg9 {

class CAboutDlg : public wxDialog {
 public:
  explicit CAboutDlg(wxWindow* parent);
};

}  // namespace harrowg9
