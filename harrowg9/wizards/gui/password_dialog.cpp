// The "Password" dialog: one password text.
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "harrowg9/wizards/password_dlg.h"
#include "harrowg9/wizards/gui/wizard_page_factories.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

// The field starts blank whatever the model holds, and m_strPassword is written on OK alone, so a
// cancel leaves the model as it was.
int RunPasswordDialog(CPasswordDlg& model) {
  wxDialog dialog(platform::WindowFromHandle(model.Parent()), platform::WxIdFromDesigned(CPasswordDlg::kTemplateId),
                  "Password");
  platform::SetDesignedClientSize(dialog, 186, 62);
  platform::PlaceControl(dialog, *new wxStaticText(&dialog, platform::WxIdFromDesigned(1118), "Enter the password"),
                         {7, 7, 172, 8});
  auto* edit = new wxTextCtrl(&dialog, platform::WxIdFromDesigned(1112), "", wxDefaultPosition, wxDefaultSize,
                              wxTE_PASSWORD);
  platform::PlaceControl(dialog, *edit, {7, 18, 172, 13});
  PlaceOkCancel(dialog);
  dialog.Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
    const int id = platform::DesignedIdFromWx(event.GetId());
    // This must come before EndModal so the caller finds the text, converted to UTF-8, once
    // ShowModal returns. An empty text is passed on too.
    if (id == platform::IDOK) model.m_strPassword = edit->GetValue().utf8_string();
    // Both buttons end the dialog with their own id; events from other buttons are skipped so that
    // further handlers can see them.
    if (id == platform::IDOK || id == platform::IDCANCEL)
      dialog.EndModal(id);
    else
      event.Skip();
  });
  edit->SetFocus();
  // Folds any result other than IDOK into IDCANCEL, so callers have two cases to handle.
  return dialog.ShowModal() == platform::IDOK ? platform::IDOK : platform::IDCANCEL;
}

}  // namespace harrowg9
