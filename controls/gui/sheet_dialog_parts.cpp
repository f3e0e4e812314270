#include "controls/gui/sheet_dialog_parts.h"

#include <algorithm>
#include <memory>

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "controls/gui/modal_owner.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

// A window manager frames the dialog after it was fitted, from a guess of its frame's size: when
// the guess was wrong the frame is taken off the client area (a line at the bottom is cut) and
// the place is the manager's. Once the client area shows less than the layout needs, the dialog
// is fitted with the frame it has now and centred on its owner again; a size it was already
// fitted from is not fitted again, so a screen too small for it cannot loop. A frame that comes
// after the dialog was shown is added around the client area instead, growing the dialog down
// and to the right from where it was centred: a dialog whose outer size changed around the client
// area it was centred with is centred again (a page's growth or the user's resize changes the
// client area and is left be).
void RefitOnceFramed(wxDialog& dialog) {
  struct Centred {
    wxSize outer;
    wxSize client;
  };
  auto centred = std::make_shared<Centred>(Centred{dialog.GetSize(), dialog.GetClientSize()});
  dialog.Bind(wxEVT_SIZE, [&dialog, centred, refittedFrom = wxSize()](wxSizeEvent& event) mutable {
    event.Skip();
    const wxSize shown = dialog.GetClientSize();
    const wxSize needed = dialog.GetSizer() ? dialog.GetSizer()->GetMinSize() : dialog.GetBestSize();
    const bool cut = (shown.x < needed.x || shown.y < needed.y) && shown != refittedFrom;
    const bool framedAround = shown == centred->client && dialog.GetSize() != centred->outer;
    if (!cut && !framedAround) return;
    if (cut) refittedFrom = shown;
    dialog.CallAfter([&dialog, centred, cut] {
      if (cut) dialog.Fit();
      dialog.CentreOnParent();
      *centred = Centred{dialog.GetSize(), dialog.GetClientSize()};
    });
  });
}

}  // namespace

int SheetModalRun::Run(wxDialog& dialog, const std::function<bool()>& start) {
  // The dialog was given its owner when it was made.
  ModalOwner disabled(dialog.GetParent());
  if (!start()) return -1;
  if (!ended_) {
    dialog.Fit();
    dialog.CentreOnParent();
    RefitOnceFramed(dialog);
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
    event.Veto();
    cancel();
  });
}

bool ReturnPressesDefault(const wxKeyEvent& event, const wxWindow* focused) {
  const int key = event.GetKeyCode();
  if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers()) return false;
  if (dynamic_cast<const wxButton*>(focused) != nullptr) return false;
  const auto* text = dynamic_cast<const wxTextCtrl*>(focused);
  return text == nullptr || !text->IsMultiLine();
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
