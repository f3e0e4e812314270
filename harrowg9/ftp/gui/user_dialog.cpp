/*
 * Runs a modal login prompt whose public members carry the data in and out. The constructor builds
 * the controls with empty values; showing the dialog calls TransferDataToWindow, which copies the
 * members into them. OK copies the control values back and ends the modal loop, while Cancel ends
 * it with the members as the caller left them. The members therefore have to be filled after
 * construction and before ShowModal.
 */
#include "harrowg9/ftp/gui/user_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/thread.h>

#include <cassert>

#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/ftp_texts.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

constexpr int IDD_USER = 130;
constexpr int IDC_PASSWORD = 1278;
constexpr int IDC_PASSWORD_LABEL = 1335;
constexpr int IDC_USER = 1049;
constexpr int IDC_USER_LABEL = 1027;
constexpr int IDC_USER_SAVE = 524;
constexpr int kUserDialogWidth = 280;
constexpr int kUserDialogHeight = 93;
constexpr platform::DialogRect kUserLabelRect{7, 10, 48, 8};
constexpr platform::DialogRect kUserRect{58, 7, 150, 14};
constexpr platform::DialogRect kPasswordLabelRect{7, 31, 48, 8};
constexpr platform::DialogRect kPasswordRect{58, 28, 150, 14};
constexpr platform::DialogRect kSaveRect{58, 49, 150, 10};
constexpr platform::DialogRect kOkRect{223, 7, 50, 14};
constexpr platform::DialogRect kCancelRect{223, 25, 50, 14};

}  // namespace

CUserDlg::CUserDlg(wxWindow* parent, int firewallMode)
    : wxDialog(parent, platform::WxIdFromDesigned(IDD_USER), "Enter Password"), m_bFirewall(firewallMode) {
  assert(wxIsMainThread() && "windows only on the main thread");
  platform::SetDesignedClientSize(*this, kUserDialogWidth, kUserDialogHeight);
  const auto place = [this](wxWindow* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
  };
  place(new wxStaticText(this, platform::WxIdFromDesigned(IDC_USER_LABEL), "User ID:"), kUserLabelRect);
  user_ = new wxTextCtrl(this, platform::WxIdFromDesigned(IDC_USER), "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
  place(user_, kUserRect);
  place(new wxStaticText(this, platform::WxIdFromDesigned(IDC_PASSWORD_LABEL), "Password:"), kPasswordLabelRect);
  password_ = new wxTextCtrl(this, platform::WxIdFromDesigned(IDC_PASSWORD), "", wxDefaultPosition, wxDefaultSize,
                             wxTE_PASSWORD);
  place(password_, kPasswordRect);
  save_ = new wxCheckBox(this, platform::WxIdFromDesigned(IDC_USER_SAVE), "Save");
  place(save_, kSaveRect);
  auto* ok = new wxButton(this, platform::WxIdFromDesigned(platform::IDOK), "OK");
  place(ok, kOkRect);
  ok->SetDefault();
  place(new wxButton(this, platform::WxIdFromDesigned(platform::IDCANCEL), "Cancel"), kCancelRect);
  // The event is not skipped, so wxDialog's own button handling does not run after this. ShowModal
  // then returns platform::IDOK or platform::IDCANCEL, which is what callers must compare with.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    const int designed = platform::DesignedIdFromWx(event.GetId());
    if (designed == platform::IDOK) {
      OnOK();
    } else if (designed == platform::IDCANCEL) {
      EndModal(platform::IDCANCEL);
    }
  });
  // Escape and the window's close box are turned into a click on this id, so they take the Cancel
  // branch above.
  SetEscapeId(platform::WxIdFromDesigned(platform::IDCANCEL));
}

bool CUserDlg::TransferDataToWindow() {
  // ChangeValue, unlike SetValue, sends no text-changed event while the controls are filled.
  password_->ChangeValue(wxString::FromUTF8(m_strPassword));
  user_->ChangeValue(wxString::FromUTF8(m_strUser));
  save_->SetValue(m_bSave != 0);
  if (m_bFirewall) SetTitle(wxString::FromUTF8(LoadText(kTextFirewallPassword)));
  // Hidden controls still exist, so OnOK can read user_ and gets the empty text back.
  if (m_strUser.empty()) {
    user_->Hide();
    FindWindow(platform::WxIdFromDesigned(IDC_USER_LABEL))->Hide();
  }
  // The user field is read-only, so typing starts in the password.
  password_->SetFocus();
  return true;
}

void CUserDlg::OnOK() {
  m_strPassword = password_->GetValue().utf8_string();
  m_strUser = user_->GetValue().utf8_string();
  m_bSave = save_->GetValue() ? 1 : 0;
  EndModal(platform::IDOK);
}

}  // namespace harrowg9
