#pragma once
// After a dialog disabled controls and enabled them again: the focus goes to `fallback` when
// the control that had it was disabled meanwhile, so the keys keep working in the dialog.
#include <wx/window.h>

namespace falkwren {

void KeepFocusIn(wxWindow& dialog, wxWindow& fallback);

}  // namespace falkwren
