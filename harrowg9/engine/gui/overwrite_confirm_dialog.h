#pragma once
// COvrConfirmDlg: "Harrowgleam - Confirm File Replace" (dialog 131) asks whether the archive's
// file may replace an existing one, showing both files' icon, size and date. Every button ends
// it with its own id: 6 Yes, 5 Yes To All, 7 No, 11 No To All, 2 Cancel. Main thread.
#include <wx/dialog.h>

#include <string>

#include "records/archive_entry.h"

namespace harrowg9 {

class COvrConfirmDlg : public wxDialog {
 public:
  COvrConfirmDlg(const std::string& existingPath, const ArchiveEntry& entry, wxWindow* owner);
};

}  // namespace harrowg9
