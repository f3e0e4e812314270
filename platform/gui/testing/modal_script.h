#pragma once
// Runs a test's steps inside the next modal dialog's own loop, once the dialog shows: for
// dialogs that a test drives through several steps (a wizard), where DialogAnswerer presses
// once. The steps may press controls and wait (RunEventsUntil); a dialog still open after them is
// closed with wxID_CANCEL and counted as not ended by the steps, so no test hangs.
//
// Steps that end the dialog with real input (a key or click sent through the X server with
// xdotool, xdotool_input.h) say so with Ending::ByInput: the dialog then ends from its own loop
// (a loop nested inside it would take the dialog's exit, so such steps never wait for the
// dialog to close), and only a dialog still open a while later is closed for them.
#include <functional>

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "platform/gui/modal_dialog_watch.h"

namespace hgtest {

class ModalScript {
 public:
  enum class Ending { AfterSteps, ByInput };

  explicit ModalScript(std::function<void(wxDialog& dialog)> steps, Ending ending = Ending::AfterSteps);
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  // The steps ran to their end.
  bool Ran() const { return ran_; }
  // The steps left the dialog open, and it was closed for them.
  bool LeftOpen() const { return leftOpen_; }

 private:
  void CloseIfOpen();

  std::function<void(wxDialog&)> steps_;
  bool started_ = false;
  bool ran_ = false;
  bool leftOpen_ = false;
  wxWeakRef<wxDialog> dialog_;
  wxTimer grace_;
  platform::ModalDialogWatch watch_;
};

}  // namespace hgtest
