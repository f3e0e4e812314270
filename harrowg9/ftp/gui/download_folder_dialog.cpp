/*
 * Asks for a local folder and an "Include subfolders" choice, and leaves both in public members
 * for the caller to read after ShowModal returns platform::IDOK. The constructor builds the
 * controls and reads the stored check box state; TransferDataToWindow then fills the controls,
 * using any caption and prompt the caller has set by then. Browse and OK first copy the controls
 * back into the members, so both work on the text as edited. OK stores the folder and the check
 * box state for the next use.
 */
#include "harrowg9/ftp/gui/download_folder_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/resource_strings.h"
#include "controls/choose_folder.h"
#include "harrowg9/ftp/remote_browse_settings.h"
#include "harrowg9/ftp/remote_browser_texts.h"
#include "platform/base/display_path.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/window_binding.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

namespace {

constexpr int IDD_DOWNLOAD_FOLDER = 30363;
constexpr int IDC_FOLDER = 1182;
constexpr int IDC_BROWSE = 1093;
constexpr int IDC_PROMPT = 1032;
constexpr int IDC_SUBFOLDERS = 1530;
constexpr platform::UINT kTextDestinationTitle = 65408;

}  // namespace

CDownloadFolder::CDownloadFolder(wxWindow* parent)
    : wxDialog(parent, platform::WxIdFromDesigned(IDD_DOWNLOAD_FOLDER), "Download Folder") {
  // Read here and not in TransferDataToWindow, so a caller can still change it before ShowModal.
  m_bSubFolder = static_cast<int>(platform::GetProfileInt("Download", "SubFolder", 0));
  platform::SetDesignedClientSize(*this, 243, 113);
  const auto place = [this](wxWindow* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
  };
  prompt_ = new wxStaticText(this, platform::WxIdFromDesigned(IDC_PROMPT), "Enter or select the local folder:");
  place(prompt_, {7, 7, 229, 18});
  folder_ = new wxTextCtrl(this, platform::WxIdFromDesigned(IDC_FOLDER));
  place(folder_, {7, 28, 203, 14});
  place(new wxButton(this, platform::WxIdFromDesigned(IDC_BROWSE), "..."), {214, 28, 22, 14});
  subFolders_ = new wxCheckBox(this, platform::WxIdFromDesigned(IDC_SUBFOLDERS), "Include subfolders");
  place(subFolders_, {7, 50, 120, 10});
  auto* ok = new wxButton(this, platform::WxIdFromDesigned(platform::IDOK), "OK");
  place(ok, {132, 92, 50, 14});
  ok->SetDefault();
  place(new wxButton(this, platform::WxIdFromDesigned(platform::IDCANCEL), "Cancel"), {186, 92, 50, 14});
  // The three handled ids are not skipped, so wxDialog's own OK and Cancel handling does not run
  // and OnOK alone decides whether the dialog closes.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    switch (platform::DesignedIdFromWx(event.GetId())) {
      case IDC_BROWSE:
        return OnBrowse();
      case platform::IDOK:
        return OnOK();
      case platform::IDCANCEL:
        return EndModal(platform::IDCANCEL);
      default:
        event.Skip();
    }
  });
  SetEscapeId(platform::WxIdFromDesigned(platform::IDCANCEL));
}

bool CDownloadFolder::TransferDataToWindow() {
  // Replaces whatever a caller put in m_strFolder: the dialog starts from the stored folder.
  m_strFolder = GetDownloadFolder();
  // The hidden check box still receives m_bSubFolder below, so OK writes the stored choice back
  // unchanged.
  if (!m_strCaption.empty()) {
    SetTitle(wxString::FromUTF8(m_strCaption));
    subFolders_->Hide();
  }
  if (!m_strPrompt.empty()) prompt_->SetLabel(wxString::FromUTF8(m_strPrompt));
  folder_->ChangeValue(wxString::FromUTF8(platform::ToDisplayPath(m_strFolder)));
  subFolders_->SetValue(m_bSubFolder != 0);
  return true;
}

bool CDownloadFolder::TransferDataFromWindow() {
  m_strFolder = platform::FromEditedDisplayPath(folder_->GetValue().utf8_string(), m_strFolder);
  m_bSubFolder = subFolders_->GetValue() ? 1 : 0;
  return true;
}

void CDownloadFolder::OnBrowse() {
  // Takes in typed text first, so the folder picker starts from what the field shows.
  TransferDataFromWindow();
  const std::string chosen =
      ChooseFolder(platform::WindowHandleOf(this), LoadResString(kTextDestinationTitle), m_strFolder, false);
  if (chosen.empty()) return;
  m_strFolder = chosen;
  folder_->ChangeValue(wxString::FromUTF8(platform::ToDisplayPath(m_strFolder)));
}

void CDownloadFolder::OnOK() {
  TransferDataFromWindow();
  // An empty folder keeps the dialog open, and neither setting is stored.
  if (m_strFolder.empty()) {
    platform::MessageBox(platform::WindowHandleOf(this), LoadResString(kTextEnterFolder), "",
                         platform::MB_ICONINFORMATION);
    return;
  }
  SetDownloadFolder(m_strFolder);
  platform::WriteProfileInt("Download", "SubFolder", m_bSubFolder);
  EndModal(platform::IDOK);
}

}  // namespace harrowg9
