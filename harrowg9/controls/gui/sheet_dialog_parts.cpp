/*
 * Helps run a dialog modally, turn its close box into a cancel, and enlarge its page area without
 * ever shrinking it. End may be called by the start function or during the modal loop, and the
 * result it stores is what Run returns.
 */
#include "harrowg9/controls/gui/sheet_dialog_parts.h"

#include <algorithm>

#include <wx/toplevel.h>

#include "harrowg9/controls/gui/modal_owner.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

int SheetModalRun::Run(wxDialog& dialog, const std::function<bool()>& start) {
  // The dialog was given its owner when it was made.
  ModalOwner disabled(dialog.GetParent());
  if (!start()) return -1;
  // If start already called End, showing the dialog would open a modal loop that End has not
  // closed.
  if (!ended_) {
    dialog.Fit();
    dialog.CentreOnParent();
    dialog.ShowModal();
  }
  return ended_ ? result_ : platform::IDCANCEL;
}

void SheetModalRun::End(wxDialog& dialog, int result) {
  ended_ = true;
  result_ = result;
  if (dialog.IsModal()) dialog.EndModal(wxID_OK);
}

void CloseBoxPressesCancel(wxDialog& dialog, std::function<void()> cancel) {
  dialog.Bind(wxEVT_CLOSE_WINDOW, [cancel = std::move(cancel)](wxCloseEvent& event) {
    if (!event.CanVeto()) return event.Skip();
    // The veto keeps the dialog open, leaving it to the cancel handler whether it ends.
    event.Veto();
    cancel();
  });
}

void GrowPageArea(wxWindow& area, const wxWindow& page) {
  const wxSize needed = page.GetSize();
  const wxSize now = area.GetMinSize();
  if (needed.x <= now.x && needed.y <= now.y) return;
  area.SetMinSize(wxSize(std::max(needed.x, now.x), std::max(needed.y, now.y)));
  wxWindow* dialog = wxGetTopLevelParent(&area);
  if (dialog && dialog->IsShown()) dialog->Fit();
}

}  // namespace harrowg9
