#pragma once
// The Disk Space dialog (953): the system line, the memory figures and every readable volume
// with its label, file system, free space and capacity.
#include <wx/dialog.h>

namespace harrowg9 {

class CSystemInfoDlg : public wxDialog {
 public:
  // `osVersionClass` names the system (os_version_class.h).
  CSystemInfoDlg(wxWindow* parent, int osVersionClass);
};

}  // namespace harrowg9
