#pragma once
// Drives the next modal dialog with real input, as a user would: the steps run inside the
// dialog's loop once it shows, and their last input (a key or click sent through the X server
// with xdotool) ends the dialog from its own loop; a loop nested inside it would take the
// dialog's exit, so the steps never wait for the dialog to close. A dialog still open a while
// after the steps is closed with wxID_CANCEL and counted as left open, so no test hangs.
#include <functional>
#include <string>

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "platform/gui/modal_dialog_watch.h"

namespace hgtest {

class InputScript {
 public:
  explicit InputScript(std::function<void(wxDialog& dialog)> steps);
  ~InputScript();
  InputScript(const InputScript&) = delete;
  InputScript& operator=(const InputScript&) = delete;

  bool Ran() const { return ran_; }
  bool LeftOpen() const { return leftOpen_; }

 private:
  std::function<void(wxDialog&)> steps_;
  bool started_ = false;
  bool ran_ = false;
  bool leftOpen_ = false;
  wxWeakRef<wxDialog> dialog_;
  wxTimer guard_;
  platform::ModalDialogWatch watch_;
};

// Runs xdotool with the arguments; true when it succeeded.
bool Xdotool(const std::string& arguments);
// Gives the keyboard focus to the shown top-level window of that title.
bool FocusTopLevel(const wxString& title);
// Moves the mouse to a point of the screen, then does `action` ("click 1", "mousedown 1", "").
bool MouseAt(const wxPoint& screen, const std::string& action = "click 1");

}  // namespace hgtest
