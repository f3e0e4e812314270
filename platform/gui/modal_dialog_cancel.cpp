/*
 * Goes through wx's list of top-level windows and ends the modal run of each dialog in one, with
 * wxID_CANCEL as its result.
 */
#include "platform/gui/modal_dialog_cancel.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

namespace platform {

bool CancelModalDialogs() {
  bool cancelled = false;
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog == nullptr || !dialog->IsModal()) continue;
    dialog->EndModal(wxID_CANCEL);
    cancelled = true;
  }
  return cancelled;
}

}  // namespace platform
