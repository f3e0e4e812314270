#pragma once
// CCommentDlg, dialog 30384 "Comment": shows a catalog's comment and sets it. Only "Set
// Comment" stores the text (in the listing and the catalog file); Enter in the text makes a new
// line, and "Close" keeps what was stored. The dialog holds the catalog's record, so a run that
// replaces the node meanwhile takes nothing from under it. Main thread.
#include <wx/dialog.h>

#include <memory>

class wxTextCtrl;

namespace harrowg9 {

struct CCatalogItem;

class CCommentDlg : public wxDialog {
 public:
  CCommentDlg(wxWindow* parent, std::shared_ptr<CCatalogItem> catalog);

 private:
  void OnInitDialog();
  void OnSetComment();
  void OnOK();

  std::shared_ptr<CCatalogItem> catalog_;
  wxTextCtrl* comment_;
};

}  // namespace harrowg9
