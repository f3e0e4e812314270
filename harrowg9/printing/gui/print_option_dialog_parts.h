#pragma once
// What the three print option dialogs share: a control's tooltip from its dialog's table, the
// button column (Print, Cancel, Driver Setup...), and Print itself: numbers out of range keep
// the dialog open with a message, else the choices are kept and the dialog ends.
#include <functional>
#include <vector>

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include "harrowg9/printing/print_option_dialogs.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

void SetOptionTip(wxWindow& control, int designedId, const std::vector<PrintOptionTip>& tips);
// Tells the user the range of the control's number and gives the control the focus.
void RefuseOutOfRange(wxWindow& dialog, int designedId, const char* caption);
// The "Copies:" row (1 to kMaxPrintCopies, starting at 1), added to `column`.
wxSpinCtrl* AddCopiesRow(wxWindow& dialog, wxSizer& column);
// The dialog's buttons, tipped from its table; Print runs `onPrint`.
wxSizer* PrintOptionButtons(wxDialog& dialog, const std::vector<PrintOptionTip>& tips, std::function<void()> onPrint);

template <class Choices>
void PrintIfInRange(wxDialog& dialog, Choices& choices, const char* caption) {
  if (const int invalid = choices.InvalidControl(); invalid != 0) {
    RefuseOutOfRange(dialog, invalid, caption);
    return;
  }
  choices.ApplySettings();
  dialog.EndModal(wxID_OK);
}

// Opens the choices (InitDialog), runs the dialog and returns IDOK (the choices kept) or IDCANCEL.
template <class Dialog, class Choices>
int RunPrintOptionDialog(wxWindow* parent, Choices& choices) {
  choices.InitDialog();
  Dialog dialog(parent, choices);
  return dialog.ShowModal() == wxID_OK ? platform::IDOK : platform::IDCANCEL;
}

}  // namespace harrowg9
