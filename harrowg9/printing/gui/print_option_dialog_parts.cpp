/*
 * Builds the copies row and the button column of the print option dialogs, and supplies their
 * tooltips and range message. A dialog adds the returned pieces to its own sizers and passes in
 * what Print should do; PrintIfInRange calls RefuseOutOfRange when a number is refused.
 */
#include "harrowg9/printing/gui/print_option_dialog_parts.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include "common/preview_helpers.h"
#include "common/resource_strings.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

void SetOptionTip(wxWindow& control, int designedId, const std::vector<PrintOptionTip>& tips) {
  for (const PrintOptionTip& tip : tips)
    if (tip.control == designedId) control.SetToolTip(wxString::FromUTF8(LoadResString(tip.text)));
}

// The dialog window owns the control; the pointer is for reading and setting the number.
wxSpinCtrl* AddCopiesRow(wxWindow& dialog, wxSizer& column) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(&dialog, wxID_ANY, wxString::FromUTF8("&Copies:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  auto* copies = new wxSpinCtrl(&dialog, platform::WxIdFromDesigned(IDC_COPIES), "", wxDefaultPosition, wxSize(140, -1),
                                wxSP_ARROW_KEYS, 1, kMaxPrintCopies, 1);
  row->Add(copies);
  column.Add(row, 0, wxALL, 4);
  return copies;
}

void RefuseOutOfRange(wxWindow& dialog, int designedId, const char* caption) {
  const bool scale = designedId == 3706 || designedId == 3708;
  platform::MessageBox(platform::WindowHandleOf(&dialog),
                       scale ? "Please enter an integer between 1 and 100." : "Please enter an integer between 1 and 9999.",
                       caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
  // The focus moves after the message box has closed, to the edit that needs correcting.
  if (wxWindow* control = dialog.FindWindow(platform::WxIdFromDesigned(designedId))) control->SetFocus();
}

wxSizer* PrintOptionButtons(wxDialog& dialog, const std::vector<PrintOptionTip>& tips, std::function<void()> onPrint) {
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  auto* print = new wxButton(&dialog, wxID_OK, "Print");
  auto* cancel = new wxButton(&dialog, wxID_CANCEL, "Cancel");
  auto* setup = new wxButton(&dialog, platform::WxIdFromDesigned(IDC_DRIVER_SETUP), "&Driver Setup...");
  // The tip tables know Print and Cancel by the designed ids 1 and 2, not by their wx ids.
  SetOptionTip(*print, 1, tips);
  SetOptionTip(*cancel, 2, tips);
  SetOptionTip(*setup, IDC_DRIVER_SETUP, tips);
  for (wxButton* button : {print, cancel, setup}) buttons->Add(button, 0, wxEXPAND | wxALL, 4);
  print->SetDefault();
  // The event is not skipped, so wxDialog's own OK handling does not run and onPrint decides
  // whether the dialog ends. Cancel has no handler here and is left to wxDialog.
  print->Bind(wxEVT_BUTTON, [onPrint = std::move(onPrint)](wxCommandEvent&) { onPrint(); });
  setup->Bind(wxEVT_BUTTON, [&dialog](wxCommandEvent&) { ShowPrintSetupDialog(platform::WindowHandleOf(&dialog)); });
  return buttons;
}

}  // namespace harrowg9
