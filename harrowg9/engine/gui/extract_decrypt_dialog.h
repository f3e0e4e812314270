#pragma once
// CExtractDecrypt: the decryption-code dialog of a restore (dialog 3989). The caller fills the
// prompt; OK (1) takes the typed code, "Skip This File" (2) skips. "Use for All" (7) exists but
// is never shown. Main thread.
#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

namespace harrowg9 {

class CExtractDecrypt : public wxDialog {
 public:
  explicit CExtractDecrypt(wxWindow* owner);

  std::string m_strCode;    // read after OK
  std::string m_strPrompt;  // filled before ShowModal

  bool TransferDataToWindow() override;

 private:
  void End(int designedId);

  wxTextCtrl* code_;
  wxWindow* prompt_;
};

}  // namespace harrowg9
