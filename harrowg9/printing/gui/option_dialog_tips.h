#pragma once
// The print option dialogs' shared pieces: a control's tooltip from its dialog's table, and
// the range message "Print" shows before it keeps the dialog open.
#include <vector>

#include <wx/window.h>

#include "harrowg9/printing/print_option_dialogs.h"

namespace harrowg9 {

void SetOptionTip(wxWindow& control, int designedId, const std::vector<PrintOptionTip>& tips);
// Tells the user the range of the control's number and gives the control the focus.
void RefuseOutOfRange(wxWindow& dialog, int designedId, const char* caption);

}  // namespace harrowg9
