/*
 * Shows the spreadsheet print choices as controls and moves values between them and a
 * CPrintSpreadsheet held by reference. The constructor lays out the controls and fills them
 * through Load; the Print button runs OnPrint, which writes them back through Save before the
 * range check. Nothing else calls Save, and the caller's object has to outlive the dialog.
 */
#include "harrowg9/printing/gui/print_spreadsheet_dialog.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "harrowg9/printing/gui/print_option_dialog_parts.h"
#include "platform/gui/command_ids.h"

namespace harrowg9 {
namespace {

wxString Text(const char* text) { return wxString::FromUTF8(text); }
int IdOf(int designed) { return platform::WxIdFromDesigned(designed); }

}  // namespace

PrintSpreadsheetDialog::PrintSpreadsheetDialog(wxWindow* parent, CPrintSpreadsheet& choices)
    : wxDialog(parent, IdOf(CPrintSpreadsheet::kDialogId), Text("Print Spreadsheet")), choices_(choices) {
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  auto* range = new wxStaticBoxSizer(wxVERTICAL, this, Text("Print range"));
  // wxRB_GROUP starts a radio group, so this button and the sheet number button below exclude each
  // other.
  ranges_[0] = new wxRadioButton(range->GetStaticBox(), IdOf(3870), Text("&All"), wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP);
  auto* sheetRow = new wxBoxSizer(wxHORIZONTAL);
  ranges_[1] = new wxRadioButton(range->GetStaticBox(), IdOf(3871), Text("&Sheet number"));
  sheet_ = new wxSpinCtrl(range->GetStaticBox(), IdOf(3986), "", wxDefaultPosition, wxSize(140, -1), wxSP_ARROW_KEYS,
                          1, kMaxPrintCopies, 1);
  sheetRow->Add(ranges_[1], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  sheetRow->Add(sheet_);
  range->Add(ranges_[0], 0, wxALL, 4);
  range->Add(sheetRow, 0, wxALL, 4);
  left->Add(range, 0, wxEXPAND | wxALL, 4);
  headers_ = new wxCheckBox(this, IdOf(IDC_PRINT_HEADERS), Text("Print &headers"));
  left->Add(headers_, 0, wxALL, 4);
  copies_ = AddCopiesRow(*this, *left);
  columns->Add(left, 1, wxALL, 8);

  columns->Add(PrintOptionButtons(*this, CPrintSpreadsheet::ToolTips(), [this] { OnPrint(); }), 0, wxALL, 8);
  // Tips are looked up by the designed id, not by the window id that IdOf makes from it, so each
  // control is paired with its designed id here.
  const std::pair<wxWindow*, int> tipped[] = {
      {copies_, IDC_COPIES}, {headers_, IDC_PRINT_HEADERS}, {ranges_[0], 3870}, {ranges_[1], 3871}, {sheet_, 3986}};
  for (const auto& [control, id] : tipped) SetOptionTip(*control, id, CPrintSpreadsheet::ToolTips());
  SetSizerAndFit(columns);
  // Load writes to every control, so it can run only once all of them exist.
  Load();
}

void PrintSpreadsheetDialog::Load() {
  ranges_[0]->SetValue(choices_.m_nPrintRange == 0);
  ranges_[1]->SetValue(choices_.m_nPrintRange == 1);
  sheet_->SetValue(choices_.m_nSheetNumber);
  headers_->SetValue(choices_.m_bPrintHeaders != 0);
  copies_->SetValue(choices_.m_nCopies);
}

void PrintSpreadsheetDialog::Save() {
  // With neither button set, the earlier range stays as it was.
  choices_.m_nPrintRange = ranges_[0]->GetValue() ? 0 : ranges_[1]->GetValue() ? 1 : choices_.m_nPrintRange;
  choices_.m_nSheetNumber = sheet_->GetValue();
  choices_.m_bPrintHeaders = headers_->GetValue() ? 1 : 0;
  choices_.m_nCopies = copies_->GetValue();
}

void PrintSpreadsheetDialog::OnPrint() {
  // PrintIfInRange is given choices_ and not the controls' values, so they have to be stored
  // first.
  Save();
  PrintIfInRange(*this, choices_, "Print Spreadsheet");
}

int RunPrintSpreadsheetDialog(wxWindow* parent, CPrintSpreadsheet& choices) {
  return RunPrintOptionDialog<PrintSpreadsheetDialog>(parent, choices);
}

}  // namespace harrowg9
