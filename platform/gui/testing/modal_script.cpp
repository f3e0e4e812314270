#include "platform/gui/testing/modal_script.h"

#include <wx/app.h>
#include <wx/weakref.h>

#include "platform/gui/testing/gui_test_harness.h"

namespace hgtest {

ModalScript::ModalScript(std::function<void(wxDialog& dialog)> steps)
    : steps_(std::move(steps)), watch_([this](wxDialog& dialog) {
        if (std::exchange(started_, true)) return;
        wxWeakRef<wxDialog> opened(&dialog);
        // Queued, so it runs inside the dialog's own loop once that loop serves events.
        wxTheApp->CallAfter([this, opened] {
          if (!opened || !RunEventsUntil([&] { return !opened || opened->IsShownOnScreen(); }) || !opened) return;
          steps_(*opened);
          ran_ = true;
          if (opened && opened->IsModal()) {
            leftOpen_ = true;
            opened->EndModal(wxID_CANCEL);
          }
        });
      }) {}

ModalScript::~ModalScript() = default;

}  // namespace hgtest
