#pragma once
// A number box with its spin button, as the scheduler's dialogs place them: the box keeps the
// typed text (the dialogs check it), the button beside it steps the number the box shows.
#include <wx/textctrl.h>

#include "platform/gui/dialog_units.h"

namespace hgmsche {

// GTK draws a spin button as a pair of side-by-side buttons.
inline constexpr int kSpinWidth = 36;

// The box at `rect` of the dialog or page, its spin right of it.
wxTextCtrl* AddNumberSpin(wxWindow& parent, int boxId, int spinId, const platform::DialogRect& rect, int low,
                          int high);

}  // namespace hgmsche
