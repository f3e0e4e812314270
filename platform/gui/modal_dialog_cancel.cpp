#include "platform/gui/modal_dialog_cancel.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>

namespace platform {

bool CancelModalDialogs() {
  const wxEventLoopBase* active = wxEventLoopBase::GetActive();
  bool nested = active != nullptr && wxTheApp != nullptr && active != wxTheApp->GetMainLoop();
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog == nullptr || !dialog->IsModal()) continue;
    dialog->EndModal(wxID_CANCEL);
    nested = true;
  }
  return nested;
}

}  // namespace platform
