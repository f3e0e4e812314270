#pragma once
// Runs a test's steps inside the next modal dialog's own loop, once the dialog shows: for
// dialogs that a test drives through several steps (a wizard), where DialogAnswerer presses
// once. The steps may press controls and wait (RunEventsUntil); a dialog still open after them is
// closed with wxID_CANCEL and counted as not ended by the steps, so no test hangs.
#include <functional>

#include <wx/dialog.h>

#include "platform/gui/modal_dialog_watch.h"

namespace hgtest {

class ModalScript {
 public:
  explicit ModalScript(std::function<void(wxDialog& dialog)> steps);
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  // The steps ran to their end.
  bool Ran() const { return ran_; }
  // The steps left the dialog open, and it was closed for them.
  bool LeftOpen() const { return leftOpen_; }

 private:
  std::function<void(wxDialog&)> steps_;
  bool started_ = false;
  bool ran_ = false;
  bool leftOpen_ = false;
  platform::ModalDialogWatch watch_;
};

}  // namespace hgtest
