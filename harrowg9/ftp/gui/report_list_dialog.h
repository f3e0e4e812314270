#pragma once
// CReportList, "Transfer Report": the failed files and folders of a transfer with the reason,
// and Retry, Remove, Remove All and Close. It edits the chain it was given in place (transfer_report.h).
// Main thread only.
#include <wx/dialog.h>

#include <vector>

#include "controls/gui/small_icon_list.h"
#include "harrowg9/ftp/transfer_report.h"

class wxListCtrl;

namespace harrowg9 {

class CReportList : public wxDialog {
 public:
  explicit CReportList(wxWindow* parent);

  // Set before ShowModal; taken back after it (Remove and Remove All change it).
  FtpTransferNode* m_pHead = nullptr;

  bool TransferDataToWindow() override;

 private:
  void Fill();
  void OnRemove();
  void OnRemoveAll();

  wxListCtrl* list_ = nullptr;
  SmallIconList icons_;
  std::vector<TransferReportRow> rows_;  // in list order
};

}  // namespace harrowg9
