/*
 * Runs a test's steps in the first modal dialog that opens after construction, then makes sure
 * that dialog ends. The watch queues a call for the dialog's loop, which waits for it to be on
 * screen and runs the steps. Depending on the ending, the closing check follows at once or when
 * the grace timer fires.
 */
#include "platform/gui/testing/modal_script.h"

#include <wx/app.h>

#include <utility>

#include "platform/gui/testing/gui_test_harness.h"

namespace hgtest {

ModalScript::ModalScript(std::function<void(wxDialog& dialog)> steps, Ending ending)
    : steps_(std::move(steps)), watch_([this, ending](wxDialog& dialog) {
        if (std::exchange(started_, true)) return;
        wxWeakRef<wxDialog> opened(&dialog);
        // Queued, so it runs inside the dialog's own loop once that loop serves events.
        wxTheApp->CallAfter([this, opened, ending] {
          if (!opened || !RunEventsUntil([&] { return !opened || opened->IsShownOnScreen(); }) || !opened) return;
          dialog_ = opened;
          steps_(*opened);
          ran_ = true;
          // Input sent by the steps is handled after they return, so closing at once would beat it
          // to the dialog.
          if (ending == Ending::ByInput)
            grace_.StartOnce(static_cast<int>(kGuiTimeout.count()));
          else
            CloseIfOpen();
        });
      }) {
  grace_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CloseIfOpen(); });
}

ModalScript::~ModalScript() = default;

void ModalScript::CloseIfOpen() {
  if (dialog_ && dialog_->IsModal()) {
    leftOpen_ = true;
    dialog_->EndModal(wxID_CANCEL);
  }
}

}  // namespace hgtest
