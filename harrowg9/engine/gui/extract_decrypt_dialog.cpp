/*
 * Asks for a decryption code and exchanges it with the caller through two public strings.
 * ShowModal runs TransferDataToWindow, which copies both strings into the controls, and each
 * button goes through End, which closes the dialog with the button's designed id. End stores the
 * typed code first unless the id is IDCANCEL, so after a skip m_strCode still holds what it held
 * before.
 */
#include "harrowg9/engine/gui/extract_decrypt_dialog.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/thread.h>

#include <cassert>

#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

constexpr int IDD_EXTRACT_DECRYPT = 3989;
constexpr int IDC_CODE = 1112;
constexpr int IDC_PROMPT = 1118;
constexpr int IDC_USE_FOR_ALL = 7;
constexpr int kDecryptDialogWidth = 275;
constexpr int kDecryptDialogHeight = 47;
constexpr unsigned kCodeLimit = 65;
constexpr platform::DialogRect kPromptRect{7, 7, 200, 10};
constexpr platform::DialogRect kCodeRect{7, 22, 200, 14};
constexpr platform::DialogRect kOkRect{214, 7, 54, 14};
constexpr platform::DialogRect kSkipRect{214, 25, 54, 14};
constexpr platform::DialogRect kUseForAllRect{150, 40, 54, 14};

}  // namespace

CExtractDecrypt::CExtractDecrypt(wxWindow* owner)
    : wxDialog(owner, platform::WxIdFromDesigned(IDD_EXTRACT_DECRYPT), "Decryption Code") {
  assert(wxIsMainThread() && "windows only on the main thread");
  platform::SetDesignedClientSize(*this, kDecryptDialogWidth, kDecryptDialogHeight);
  const auto place = [this](wxWindow* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
  };
  prompt_ = new wxStaticText(this, platform::WxIdFromDesigned(IDC_PROMPT), "Enter the decryption code for %1");
  place(prompt_, kPromptRect);
  code_ = new wxTextCtrl(this, platform::WxIdFromDesigned(IDC_CODE), "", wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
  // The limit counts characters; the UTF-8 string read back in End can be longer in bytes.
  code_->SetMaxLength(kCodeLimit);
  place(code_, kCodeRect);
  auto* ok = new wxButton(this, platform::WxIdFromDesigned(platform::IDOK), "OK");
  place(ok, kOkRect);
  ok->SetDefault();
  place(new wxButton(this, platform::WxIdFromDesigned(platform::IDCANCEL), "&Skip This File"), kSkipRect);
  auto* useForAll = new wxButton(this, platform::WxIdFromDesigned(IDC_USE_FOR_ALL), "&Use for All");
  place(useForAll, kUseForAllRect);
  useForAll->Hide();
  // The event is not skipped, so wxDialog's own OK and Cancel handling does not run after End.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { End(platform::DesignedIdFromWx(event.GetId())); });
  // Escape and the window's close button then act like a click on Skip.
  SetEscapeId(platform::WxIdFromDesigned(platform::IDCANCEL));
}

bool CExtractDecrypt::TransferDataToWindow() {
  prompt_->SetLabel(wxString::FromUTF8(m_strPrompt));
  // ChangeValue sets the text without sending a text event, which SetValue would do.
  code_->ChangeValue(wxString::FromUTF8(m_strCode));
  code_->SetFocus();
  return true;
}

void CExtractDecrypt::End(int designedId) {
  if (designedId != platform::IDCANCEL) m_strCode = code_->GetValue().utf8_string();
  EndModal(designedId);
}

}  // namespace harrowg9
