#pragma once
// The password prompt of an FTP login (dialog 130): the user the password is for (its row
// hidden when there is none), the password, hidden as it is typed, and a "Save" box. In firewall
// mode the caption asks for the firewall's password. Main thread.
#include <wx/dialog.h>

#include <string>
class wxCheckBox;
class wxTextCtrl;

namespace harrowg9 {

class CUserDlg : public wxDialog {
 public:
  CUserDlg(wxWindow* parent, int firewallMode);

  // Filled by the caller before ShowModal; read after it returned OK.
  std::string m_strPassword;
  std::string m_strUser;
  int m_bSave = 0;
  int m_bFirewall = 0;

  // Puts the members into the controls, sets the caption and hides an empty user row.
  bool TransferDataToWindow() override;

 private:
  void OnOK();

  wxTextCtrl* password_;
  wxTextCtrl* user_;
  wxCheckBox* save_;
};

}  // namespace harrowg9
