// The "Dynamic Folder" dialog: one of the special folders, chosen from a sorted list.
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include "harrowg9/wizards/dynamic_folder_dlg.h"
#include "harrowg9/wizards/gui/wizard_page_factories.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

constexpr int kFolderList = 1050;

}  // namespace

// The choice travels back in model.m_strFolder; the return value says whether the model accepted
// it.
int RunDynamicFolderDialog(CDynamicFolderDlg& model) {
  wxDialog dialog(platform::WindowFromHandle(model.Parent()), platform::WxIdFromDesigned(CDynamicFolderDlg::kTemplateId),
                  "Dynamic Folder");
  platform::SetDesignedClientSize(dialog, 186, 62);
  platform::PlaceControl(dialog, *new wxStaticText(&dialog, wxID_ANY, "Special dynamic folder:"), {7, 7, 172, 8});
  // Sorting means an item's position no longer matches its place in Tokens(), so the choice is
  // read back as text and not as an index.
  auto* folders = new wxChoice(&dialog, platform::WxIdFromDesigned(kFolderList), wxDefaultPosition, wxDefaultSize, 0,
                               nullptr, wxCB_SORT);
  for (const std::string& token : CDynamicFolderDlg::Tokens()) folders->Append(wxString::FromUTF8(token));
  platform::PlaceControl(dialog, *folders, {7, 18, 172, 13});
  PlaceOkCancel(dialog);
  dialog.Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
    switch (platform::DesignedIdFromWx(event.GetId())) {
      case platform::IDOK:
        // Nothing is preselected, so this is an empty string when the user has not picked a
        // folder. The model's OnOK sees it before the dialog may close.
        model.m_strFolder = folders->GetStringSelection().utf8_string();
        // When OnOK returns false the dialog stays open for another choice.
        if (model.OnOK()) dialog.EndModal(platform::IDOK);
        break;
      case platform::IDCANCEL:
        dialog.EndModal(platform::IDCANCEL);
        break;
      default:
        event.Skip();
        break;
    }
  });
  folders->SetFocus();
  // Any other way of closing the dialog counts as a cancel.
  return dialog.ShowModal() == platform::IDOK ? platform::IDOK : platform::IDCANCEL;
}

}  // namespace harrowg9
