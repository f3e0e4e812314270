#pragma once
// The "Print Text" dialog: the printer's fixed-pitch font, the tab length, paper, layout,
// draft output, headers and copies, bound to a CPrintText. Draft output shuts the other
// choices; "Use ActiveX" takes input only when the document prints through its web view.
// Main thread.
#include <wx/dialog.h>

#include "harrowg9/printing/print_option_dialogs.h"

class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxRadioButton;
class wxSpinCtrl;

namespace harrowg9 {

class PrintTextDialog : public wxDialog {
 public:
  PrintTextDialog(wxWindow* parent, CPrintText& choices);

 private:
  void Load();
  void Save();
  void FollowOptions();
  void OnPrint();

  CPrintText& choices_;
  wxChoice* font_ = nullptr;
  wxComboBox* tab_ = nullptr;
  wxRadioButton* papers_[2] = {};
  wxRadioButton* layouts_[3] = {};
  wxCheckBox* draft_ = nullptr;
  wxCheckBox* headers_ = nullptr;
  wxCheckBox* activeX_ = nullptr;
  wxSpinCtrl* copies_ = nullptr;
  std::vector<wxWindow*> options_;  // what EnablePrintOptions opens and shuts together
};

// Opens the choices (InitDialog), runs the dialog and returns IDOK (the choices kept) or IDCANCEL.
int RunPrintTextDialog(wxWindow* parent, CPrintText& choices);

}  // namespace harrowg9
