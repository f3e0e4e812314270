#pragma once
// CBatchBackupDlg, dialog 2 "Backup Container": ticks the tasks that run together as a batch.
// "Backup" and "Close" store the ticks in the task scripts; only "Backup" ends with IDOK, after
// which the caller runs the batch. "Cancel" stores nothing. Main thread.
#include <wx/dialog.h>

class wxCheckListBox;
class wxCheckBox;

namespace harrowg9 {

class CharrowgleamTreeView;

class CBatchBackupDlg : public wxDialog {
 public:
  CBatchBackupDlg(wxWindow* parent, CharrowgleamTreeView& tree);

  int m_bShutdown = 0;  // "&Shutdown after backup", read after IDOK

  // Each entry's tick as its task script's batch flag.
  void StoreBatchTicks();

 private:
  void OnInitDialog();
  void OnOK();
  void OnClose();

  CharrowgleamTreeView& tree_;
  wxCheckListBox* tasks_;
  wxCheckBox* shutdown_;
};

}  // namespace harrowg9
