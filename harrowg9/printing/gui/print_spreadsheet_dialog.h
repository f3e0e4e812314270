#pragma once
// The "Print Spreadsheet" dialog: all sheets or one sheet by number, headers and copies, bound
// to a CPrintSpreadsheet. Main thread.
#include <wx/dialog.h>

#include "harrowg9/printing/print_option_dialogs.h"

class wxCheckBox;
class wxRadioButton;
class wxSpinCtrl;

namespace harrowg9 {

class PrintSpreadsheetDialog : public wxDialog {
 public:
  PrintSpreadsheetDialog(wxWindow* parent, CPrintSpreadsheet& choices);

 private:
  void Load();
  void Save();
  void OnPrint();

  CPrintSpreadsheet& choices_;
  wxRadioButton* ranges_[2] = {};
  wxSpinCtrl* sheet_ = nullptr;
  wxCheckBox* headers_ = nullptr;
  wxSpinCtrl* copies_ = nullptr;
};

// Opens the choices (InitDialog), runs the dialog and returns IDOK (the choices kept) or IDCANCEL.
int RunPrintSpreadsheetDialog(wxWindow* parent, CPrintSpreadsheet& choices);

}  // namespace harrowg9
