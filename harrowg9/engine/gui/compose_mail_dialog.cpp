/*
 * Builds the mail window control by control in dialog units and, on Send, turns the typed fields
 * and the attached paths into one message. The path list is fixed at construction and read twice:
 * for the names in the list box and for the attachments. A send that reports success closes the
 * window with IDOK; after a failure it stays open, so the user can correct the fields and try
 * again, each time with a fresh mailer.
 */
#include "harrowg9/engine/gui/compose_mail_dialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/resource_strings.h"
#include "harrowg9/dialogs/notification_page.h"
#include "harrowg9/engine/mapi_mailer.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"
#include "platform/ui/wait_cursor.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kSendFailedText = 61842;
constexpr platform::UINT kProgramTitleId = 57344;
constexpr int kWidth = 300;
constexpr int kHeight = 200;

std::string Utf8(const wxTextCtrl& edit) { return edit.GetValue().ToStdString(wxConvUTF8); }

}  // namespace

CComposeMailDialog::CComposeMailDialog(wxWindow* owner, std::vector<std::string> posixPaths)
    : wxDialog(owner, platform::WxIdFromDesigned(IDD_COMPOSE_MAIL), "Send Files by E-mail"), paths_(std::move(posixPaths)) {
  platform::SetDesignedClientSize(*this, kWidth, kHeight);
  const auto place = [this](wxWindow* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
  };
  const auto edit = [&](int id, const platform::DialogRect& rect, long style = 0) {
    auto* control = new wxTextCtrl(this, platform::WxIdFromDesigned(id), "", wxDefaultPosition, wxDefaultSize, style);
    place(control, rect);
    return control;
  };
  place(new wxStaticText(this, wxID_ANY, "To:"), {7, 9, 32, 8});
  to_ = edit(IDC_MAIL_TO, {42, 7, 251, 13});
  place(new wxStaticText(this, wxID_ANY, "Cc:"), {7, 26, 32, 8});
  cc_ = edit(IDC_MAIL_CC, {42, 24, 251, 13});
  place(new wxStaticText(this, wxID_ANY, "Subject:"), {7, 43, 32, 8});
  subject_ = edit(IDC_MAIL_SUBJECT, {42, 41, 251, 13});
  text_ = edit(IDC_MAIL_TEXT, {7, 59, 286, 60}, wxTE_MULTILINE);
  place(new wxStaticText(this, wxID_ANY, "Attached files:"), {7, 124, 100, 8});
  auto* files = new wxListBox(this, platform::WxIdFromDesigned(IDC_MAIL_FILES));
  // Shows the part after the last slash: in /set/Weekly.zip rfind gives 4, and the text from 5 on
  // is Weekly.zip. Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is
  // shown.
  for (const std::string& path : paths_) files->Append(wxString::FromUTF8(path.substr(path.rfind('/') + 1)));
  place(files, {7, 134, 286, 40});
  auto* send = new wxButton(this, platform::WxIdFromDesigned(IDC_MAIL_SEND), "&Send");
  place(send, {185, 180, 50, 14});
  send->SetDefault();
  place(new wxButton(this, platform::WxIdFromDesigned(platform::IDCANCEL), "Cancel"), {243, 180, 50, 14});
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    if (platform::DesignedIdFromWx(event.GetId()) == IDC_MAIL_SEND) {
      OnSend();
    } else {
      // Skip passes Cancel on to wxDialog's own handler, which ends the dialog; without it the
      // button would do nothing.
      event.Skip();
    }
  });
  SetEscapeId(platform::WxIdFromDesigned(platform::IDCANCEL));
  to_->SetFocus();
}

void CComposeMailDialog::OnSend() {
  int sent = 0;
  {
    // The inner block ends the wait cursor and destroys the mailer before the dialog closes or the
    // failure message appears.
    platform::WaitCursor wait;
    CMapiMailer mailer(nullptr);
    // An error left by the constructor skips the whole send; sent stays 0 and the user gets the
    // same message as for a failed send.
    if (mailer.TakeError() == CMapiMailer::kNoError) {
      for (const std::string& recipient : SplitRecipients(Utf8(*to_))) mailer.AddTo(recipient);
      for (const std::string& recipient : SplitRecipients(Utf8(*cc_))) mailer.AddCc(recipient);
      mailer.SetSubject(Utf8(*subject_));
      mailer.SetOriginator(CNotificationPageS().m_strFrom);
      mailer.AppendBody(Utf8(*text_));
      for (const std::string& path : paths_) mailer.AddAttachment(path);
      mailer.Logon({}, {}, 0, 0);
      sent = mailer.Send(0);
    }
  }
  if (sent) {
    EndModal(platform::WxIdFromDesigned(platform::IDOK));
    return;
  }
  platform::MessageBoxRequest request;
  request.text = LoadResString(kSendFailedText);
  request.caption = LoadResString(kProgramTitleId);
  request.type = platform::MB_OK | platform::MB_ICONEXCLAMATION;
  platform::CurrentPrompter()->MessageBox(request);
}

}  // namespace harrowg9
