#pragma once
// The "Print Image" dialog: how a picture is placed on the page (best fit, stretched, inside
// margins, scaled), the margins and scales, headers and copies, bound to a CPrintImage. The
// margin edits take input only with "Margins" chosen, the scale edits only with "Scale".
// "Print" refuses numbers out of range and keeps the choices (ApplySettings). Main thread.
#include <wx/dialog.h>

#include "harrowg9/printing/print_option_dialogs.h"

class wxRadioButton;
class wxTextCtrl;
class wxCheckBox;
class wxSpinCtrl;

namespace harrowg9 {

class PrintImageDialog : public wxDialog {
 public:
  PrintImageDialog(wxWindow* parent, CPrintImage& choices);

 private:
  void Load();
  void Save();
  void FollowPlacement();
  void OnPrint();

  CPrintImage& choices_;
  wxRadioButton* placements_[4] = {};
  wxTextCtrl* margins_[4] = {};  // top, bottom, left, right
  wxTextCtrl* scaleX_ = nullptr;
  wxTextCtrl* scaleY_ = nullptr;
  wxCheckBox* headers_ = nullptr;
  wxSpinCtrl* copies_ = nullptr;
};

// Opens the choices (InitDialog), runs the dialog and returns IDOK (the choices kept) or IDCANCEL.
int RunPrintImageDialog(wxWindow* parent, CPrintImage& choices);

}  // namespace harrowg9
