/*
 * Builds a modal chooser in which the list's selection drives both the picture and the result. The
 * constructor lays out the controls, fills the list and shows the first picture; Choose then runs
 * the window and returns the index that OnAffirmative stored. Pictures are asked of the caller's
 * function at each selection change, so whatever that function refers to must live as long as the
 * dialog.
 */
#include "lanvik32/gui/icon_list_dialog.h"

#include <utility>

#include <wx/button.h>
#include <wx/listbox.h>

#include "lanvik32/image/viewer_messages.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/ui/message_box.h"

namespace lanvik32 {

using namespace platform;

namespace {

constexpr int kChoiceListId = 1120;
constexpr UINT kNothingSelectedText = 461;

// In dialog units: the list on the left, the two buttons stacked beside it, and the picture
// area below Cancel down to the bottom edge.
constexpr int kClientWidth = 186, kClientHeight = 100;
constexpr DialogRect kListRect{7, 7, 116, 86};
constexpr DialogRect kAffirmativeRect{129, 7, 50, 14};
constexpr DialogRect kCancelRect{129, 25, 50, 14};

}  // namespace

IconListDialog::IconListDialog(wxWindow* owner, const wxString& title, const wxString& affirmative,
                               const std::vector<std::string>& labels, PictureOf pictureOf)
    : wxDialog(owner, wxID_ANY, title), pictureOf_(std::move(pictureOf)) {
  list_ = new wxListBox(this, WxIdFromDesigned(kChoiceListId), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                        wxLB_SINGLE);
  auto* accept = new wxButton(this, WxIdFromDesigned(IDOK), affirmative);
  auto* cancel = new wxButton(this, WxIdFromDesigned(IDCANCEL), "Cancel");
  accept->SetDefault();
  // Escape acts as Cancel, which leaves chosen_ at -1.
  SetEscapeId(cancel->GetId());
  SetDesignedClientSize(*this, kClientWidth, kClientHeight);
  PlaceControl(*this, *list_, kListRect);
  PlaceControl(*this, *accept, kAffirmativeRect);
  PlaceControl(*this, *cancel, kCancelRect);
  const wxRect cancelPixels = cancel->GetRect();
  // GetBottom is the last pixel row inside the button, so the picture starts one row further down.
  // The buttons must be placed and the client size set before this, since the area's rectangle is
  // taken from them.
  const int pictureTop = cancelPixels.GetBottom() + 1;
  picture_ = new IconPictureArea(
      this, wxRect(cancelPixels.GetLeft(), pictureTop, cancelPixels.GetWidth(), GetClientSize().y - pictureTop));

  for (const std::string& label : labels) list_->Append(wxString::FromUTF8(label));
  if (!labels.empty()) list_->SetSelection(0);
  list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowSelectedPicture(); });
  // The handler does not skip the event, so the dialog's own button handling cannot close the
  // window when nothing is selected.
  accept->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAffirmative(); });
  // The list keeps Enter for itself on this toolkit; here it means the default button.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && FindFocus() == list_)
      OnAffirmative();
    else
      event.Skip();
  });
  // SetSelection sends no list event, so the first picture has to be shown by hand.
  ShowSelectedPicture();
  list_->SetFocus();
}

int IconListDialog::Choose() {
  // Reset for each run, so cancelling returns -1 even after an earlier choice.
  chosen_ = -1;
  ShowModal();
  return chosen_;
}

void IconListDialog::ShowSelectedPicture() {
  const int selected = list_->GetSelection();
  // Without a selection an empty picture clears the area, and the caller's function is not given a
  // negative index.
  picture_->SetPicture(selected == wxNOT_FOUND ? IconPicture{} : pictureOf_(selected));
}

void IconListDialog::OnAffirmative() {
  const int selected = list_->GetSelection();
  if (selected == wxNOT_FOUND) {
    ShowViewerError(kNothingSelectedText);
    return;
  }
  chosen_ = selected;
  EndModal(wxID_OK);
}

}  // namespace lanvik32
