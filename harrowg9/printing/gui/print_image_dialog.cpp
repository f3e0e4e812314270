/*
 * Builds the picture print dialog and moves its values between the controls and the caller's
 * CPrintImage. The constructor creates the controls and ends with Load, which fills them; Print
 * runs Save and then the shared range check, which alone ends the dialog with OK. FollowPlacement
 * keeps the margin and scale edits in step with the chosen radio button. The position in
 * placements_ is the stored m_nPlacement, and margins_ runs top, bottom, left, right in the
 * constructor, Load and Save alike.
 */
#include "harrowg9/printing/gui/print_image_dialog.h"

#include <cstdlib>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "harrowg9/printing/gui/print_option_dialog_parts.h"
#include "platform/gui/command_ids.h"

namespace harrowg9 {
namespace {

wxString Text(const char* text) { return wxString::FromUTF8(text); }

int IdOf(int designed) { return platform::WxIdFromDesigned(designed); }

void TipFor(wxWindow& control, int designed) { SetOptionTip(control, designed, CPrintImage::ToolTips()); }

}  // namespace

PrintImageDialog::PrintImageDialog(wxWindow* parent, CPrintImage& choices)
    : wxDialog(parent, IdOf(CPrintImage::kDialogId), Text("Print Image")), choices_(choices) {
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  auto* options = new wxBoxSizer(wxVERTICAL);
  // The order is the stored value: 0 best fit, 1 stretch, 2 margins, 3 scale. Moving a row changes
  // what saved choices mean.
  const struct {
    int id;
    const char* text;
  } placements[] = {{3701, "&Best fit"}, {3702, "Stretch to &page"}, {3703, "&Margins"}, {3704, "&Scale"}};
  for (int index = 0; index < 4; ++index) {
    // wxRB_GROUP on the first button starts the group, and the three that follow join it, so
    // choosing one clears the others.
    placements_[index] = new wxRadioButton(this, IdOf(placements[index].id), Text(placements[index].text),
                                           wxDefaultPosition, wxDefaultSize, index == 0 ? wxRB_GROUP : 0);
    TipFor(*placements_[index], placements[index].id);
    placements_[index]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { FollowPlacement(); });
    options->Add(placements_[index], 0, wxALL, 4);
    // The margin edits go in right after their button, ahead of "Scale". Creation order is also
    // the Tab order.
    if (index == 2) {
      auto* grid = new wxFlexGridSizer(4, 4, 4);
      const struct {
        int edit;
        int label;
        const char* text;
      } edits[] = {{3858, 3862, "&Top:"}, {3859, 3863, "B&ottom:"}, {3860, 3864, "&Left:"}, {3861, 3865, "&Right:"}};
      for (int side = 0; side < 4; ++side) {
        grid->Add(new wxStaticText(this, IdOf(edits[side].label), Text(edits[side].text)), 0, wxALIGN_CENTER_VERTICAL);
        margins_[side] = new wxTextCtrl(this, IdOf(edits[side].edit), "", wxDefaultPosition, wxSize(60, -1));
        TipFor(*margins_[side], edits[side].edit);
        grid->Add(margins_[side]);
      }
      options->Add(grid, 0, wxLEFT, 24);
    }
  }
  auto* scales = new wxFlexGridSizer(4, 4, 4);
  scales->Add(new wxStaticText(this, IdOf(3705), Text("&X axis:")), 0, wxALIGN_CENTER_VERTICAL);
  scaleX_ = new wxTextCtrl(this, IdOf(3706), "", wxDefaultPosition, wxSize(60, -1));
  scales->Add(scaleX_);
  scales->Add(new wxStaticText(this, IdOf(3707), Text("&Y axis:")), 0, wxALIGN_CENTER_VERTICAL);
  scaleY_ = new wxTextCtrl(this, IdOf(3708), "", wxDefaultPosition, wxSize(60, -1));
  scales->Add(scaleY_);
  TipFor(*scaleX_, 3706);
  TipFor(*scaleY_, 3708);
  options->Add(scales, 0, wxLEFT, 24);
  headers_ = new wxCheckBox(this, IdOf(IDC_PRINT_HEADERS), Text("Print &headers"));
  TipFor(*headers_, IDC_PRINT_HEADERS);
  options->Add(headers_, 0, wxALL, 4);
  copies_ = AddCopiesRow(*this, *options);
  TipFor(*copies_, IDC_COPIES);
  columns->Add(options, 1, wxALL, 8);

  columns->Add(PrintOptionButtons(*this, CPrintImage::ToolTips(), [this] { OnPrint(); }), 0, wxALL, 8);
  SetSizerAndFit(columns);
  // Load touches every control, so it has to come after the last one is made.
  Load();
}

void PrintImageDialog::Load() {
  for (int index = 0; index < 4; ++index) placements_[index]->SetValue(choices_.m_nPlacement == index);
  const std::string* margins[] = {&choices_.m_strTop, &choices_.m_strBottom, &choices_.m_strLeft, &choices_.m_strRight};
  for (int side = 0; side < 4; ++side) margins_[side]->ChangeValue(wxString::FromUTF8(*margins[side]));
  scaleX_->ChangeValue(wxString::Format("%d", choices_.m_nScaleX));
  scaleY_->ChangeValue(wxString::Format("%d", choices_.m_nScaleY));
  headers_->SetValue(choices_.m_bPrintHeaders != 0);
  copies_->SetValue(choices_.m_nCopies);
  // SetValue sends no radio button event, so the edits must be enabled or disabled here for the
  // first showing.
  FollowPlacement();
}

// Reads all the edits, disabled ones too, so numbers typed under another placement are kept.
void PrintImageDialog::Save() {
  // With no button set, m_nPlacement keeps its old value.
  for (int index = 0; index < 4; ++index)
    if (placements_[index]->GetValue()) choices_.m_nPlacement = index;
  std::string* margins[] = {&choices_.m_strTop, &choices_.m_strBottom, &choices_.m_strLeft, &choices_.m_strRight};
  for (int side = 0; side < 4; ++side) *margins[side] = margins_[side]->GetValue().utf8_string();
  // atoi gives 0 for an empty edit and 50 for "50%". The range is not tested here but afterwards,
  // in PrintIfInRange.
  choices_.m_nScaleX = std::atoi(scaleX_->GetValue().utf8_string().c_str());
  choices_.m_nScaleY = std::atoi(scaleY_->GetValue().utf8_string().c_str());
  choices_.m_bPrintHeaders = headers_->GetValue() ? 1 : 0;
  choices_.m_nCopies = copies_->GetValue();
}

void PrintImageDialog::FollowPlacement() {
  const bool margins = placements_[2]->GetValue();
  const bool scale = placements_[3]->GetValue();
  for (wxTextCtrl* edit : margins_) edit->Enable(margins);
  scaleX_->Enable(scale);
  scaleY_->Enable(scale);
}

// Save comes first because the range check reads the choices and not the controls. After a refusal
// the choices therefore hold the numbers just typed, and the dialog stays open.
void PrintImageDialog::OnPrint() {
  Save();
  PrintIfInRange(*this, choices_, "Print Image");
}

// The shared runner calls InitDialog on the choices before it makes the dialog, since the
// constructor already copies them into the controls.
int RunPrintImageDialog(wxWindow* parent, CPrintImage& choices) {
  return RunPrintOptionDialog<PrintImageDialog>(parent, choices);
}

}  // namespace harrowg9
