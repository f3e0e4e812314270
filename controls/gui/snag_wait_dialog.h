#pragma once
// The "please wait" window: a small modeless dialog with a text and a busy control, on the main
// thread. Its handle takes the UM_WAIT_ messages. ShowWaitDialog (wait_dialog.h) makes it through
// the factory of snag_wait_window.h.
#include <string>

#include <wx/dialog.h>

#include "controls/gui/busy_progress_window.h"
#include "platform/base/win_types.h"

class wxStaticText;

namespace harrowg9 {

class CSnagWait1 : public wxDialog {
 public:
  // Made and shown at once, modeless, with the owner's window as parent. Main thread only.
  CSnagWait1(const std::string& text, const std::string& caption, platform::HWND owner);

  platform::HWND Handle();
  std::string Text() const;
  BusyProgressWindow& BusyControl() { return *busy_; }

 private:
  wxStaticText* text_ = nullptr;
  BusyProgressWindow* busy_ = nullptr;
};

}  // namespace harrowg9
