/*
 * Makes a text box and a spin button as two children of the same parent, tied together by a
 * handler that captures both pointers, and returns the box.
 */
#include "hgmsche/core/gui/number_spin.h"

#include <wx/spinbutt.h>

#include "platform/gui/command_ids.h"

namespace hgmsche {

wxTextCtrl* AddNumberSpin(wxWindow& parent, int boxId, int spinId, const platform::DialogRect& rect, int low,
                          int high) {
  auto* edit = new wxTextCtrl(&parent, platform::WxIdFromDesigned(boxId), "");
  platform::PlaceControl(parent, *edit, rect);
  auto* button = new wxSpinButton(&parent, platform::WxIdFromDesigned(spinId), wxDefaultPosition, wxDefaultSize,
                                  wxSP_VERTICAL | wxSP_ARROW_KEYS);
  // These limits bind the button's steps, not what is typed in the box.
  button->SetRange(low, high);
  // A box at x = 10 that is 40 wide gets its button at x = 50.
  platform::PlaceControl(parent, *button, {rect.x + rect.cx, rect.y, kSpinWidth, rect.cy});
  // A step starts from the number the box shows, whatever was typed since the last step.
  button->Bind(wxEVT_SPIN, [edit, button](wxSpinEvent& event) {
    long value = 0;
    if (edit->GetValue().ToLong(&value)) button->SetValue(static_cast<int>(value));
    // ChangeValue sends no wxEVT_TEXT, so a step does not reach handlers of typed text.
    edit->ChangeValue(wxString::Format("%d", event.GetPosition()));
  });
  return edit;
}

}  // namespace hgmsche
