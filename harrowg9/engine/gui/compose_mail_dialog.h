#pragma once
// The window that mails a backup set's files: the user types To, Cc, Subject and a text, sees
// the files listed, and Send hands it to the mail server of the "Notification" settings. A
// failed send says so and keeps the window open with what was typed.
#include <wx/dialog.h>

#include <string>
#include <vector>

class wxTextCtrl;

namespace harrowg9 {

inline constexpr int IDD_COMPOSE_MAIL = 30450;
inline constexpr int IDC_MAIL_TO = 30451;
inline constexpr int IDC_MAIL_CC = 30452;
inline constexpr int IDC_MAIL_SUBJECT = 30453;
inline constexpr int IDC_MAIL_TEXT = 30454;
inline constexpr int IDC_MAIL_FILES = 30455;
inline constexpr int IDC_MAIL_SEND = 30456;

class CComposeMailDialog : public wxDialog {
 public:
  CComposeMailDialog(wxWindow* owner, std::vector<std::string> posixPaths);

 private:
  void OnSend();

  std::vector<std::string> paths_;
  wxTextCtrl* to_;
  wxTextCtrl* cc_;
  wxTextCtrl* subject_;
  wxTextCtrl* text_;
};

}  // namespace harrowg9
