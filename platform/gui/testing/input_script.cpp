/*
 * Hooks the opening of a modal dialog and hands it to a test's steps from inside the dialog's own
 * loop. The watch queues the work, the queued call waits until the dialog is on screen, runs the
 * steps and then arms a one-shot timer that cancels a dialog still modal. The free functions build
 * xdotool command lines that such steps can use as their last input.
 */
#include "platform/gui/testing/input_script.h"

#include <wx/app.h>

#include <cstdlib>
#include <utility>

#include "platform/gui/testing/gui_test_harness.h"

namespace hgtest {

InputScript::InputScript(std::function<void(wxDialog& dialog)> steps)
    : steps_(std::move(steps)), watch_([this](wxDialog& dialog) {
        // The first dialog takes the steps; a later one, even one opened by the steps themselves,
        // passes untouched.
        if (std::exchange(started_, true)) return;
        wxWeakRef<wxDialog> opened(&dialog);
        wxTheApp->CallAfter([this, opened] {
          // The wait also ends when the dialog is destroyed, so the weak reference is tested again
          // before use.
          if (!opened || !RunEventsUntil([&] { return !opened || opened->IsShownOnScreen(); }) || !opened) return;
          dialog_ = opened;
          steps_(*opened);
          ran_ = true;
          guard_.StartOnce(static_cast<int>(kGuiTimeout.count()));
        });
      }) {
  guard_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    // A dialog ended by its input is gone or no longer modal here, so leftOpen_ stays false.
    if (dialog_ && dialog_->IsModal()) {
      leftOpen_ = true;
      dialog_->EndModal(wxID_CANCEL);
    }
  });
}

InputScript::~InputScript() = default;

bool Xdotool(const std::string& arguments) {
  const std::string command = "timeout 10 xdotool " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool FocusTopLevel(const wxString& title) {
  return Xdotool("search --onlyvisible --name '^" + title.utf8_string() + "$' windowfocus --sync");
}

bool MouseAt(const wxPoint& screen, const std::string& action) {
  return Xdotool("mousemove --sync " + std::to_string(screen.x) + " " + std::to_string(screen.y) + " " + action);
}

}  // namespace hgtest
