/*
 * Shows the text print choices as controls bound to a CPrintText held by reference. The
 * constructor builds the controls, collects in options_ those that open and shut together, and
 * ends with Load, which copies the choices in. A click on the draft box goes to the CPrintText at
 * once, and FollowOptions then brings the controls into line with its m_bOptionsEnabled. The other
 * values stay in the controls until OnPrint calls Save and runs the range check.
 */
#include "harrowg9/printing/gui/print_text_dialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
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
void TipFor(wxWindow& control, int designed) { SetOptionTip(control, designed, CPrintText::ToolTips()); }

}  // namespace

PrintTextDialog::PrintTextDialog(wxWindow* parent, CPrintText& choices)
    : wxDialog(parent, IdOf(CPrintText::kDialogId), Text("Print Text")), choices_(choices) {
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);

  auto* fields = new wxFlexGridSizer(2, 4, 6);
  auto* fontLabel = new wxStaticText(this, IdOf(3619), Text("&Font Type:"));
  font_ = new wxChoice(this, IdOf(3612), wxDefaultPosition, wxSize(200, -1));
  auto* tabLabel = new wxStaticText(this, IdOf(3620), Text("&Tab length (in spaces):"));
  tab_ = new wxComboBox(this, IdOf(3613), "", wxDefaultPosition, wxSize(80, -1));
  // The tab length takes two characters at most; Save applies a limit of two to the stored string
  // as well.
  tab_->SetMaxLength(2);
  fields->Add(fontLabel, 0, wxALIGN_CENTER_VERTICAL);
  fields->Add(font_);
  fields->Add(tabLabel, 0, wxALIGN_CENTER_VERTICAL);
  fields->Add(tab_);
  left->Add(fields, 0, wxALL, 4);

  auto* paper = new wxStaticBoxSizer(wxHORIZONTAL, this, Text("Paper size"));
  // Paper and layout each start their own wxRB_GROUP, so picking a layout leaves the paper choice
  // alone.
  papers_[0] = new wxRadioButton(paper->GetStaticBox(), IdOf(3623), Text("&Letter"), wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
  papers_[1] = new wxRadioButton(paper->GetStaticBox(), IdOf(3624), Text("&A4"));
  for (wxRadioButton* button : papers_) paper->Add(button, 0, wxALL, 4);
  left->Add(paper, 0, wxEXPAND | wxALL, 4);

  auto* layout = new wxStaticBoxSizer(wxVERTICAL, this, Text("Layout"));
  layouts_[0] = new wxRadioButton(layout->GetStaticBox(), IdOf(3616), Text("One page per sheet (&Portrait)"),
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  layouts_[1] = new wxRadioButton(layout->GetStaticBox(), IdOf(3617), Text("&One page per sheet (Landscape)"));
  layouts_[2] = new wxRadioButton(layout->GetStaticBox(), IdOf(3618), Text("T&wo pages per sheet (Landscape)"));
  for (wxRadioButton* button : layouts_) layout->Add(button, 0, wxALL, 4);
  left->Add(layout, 0, wxEXPAND | wxALL, 4);

  draft_ = new wxCheckBox(this, IdOf(3611), Text("D&raft output"));
  headers_ = new wxCheckBox(this, IdOf(IDC_PRINT_HEADERS), Text("Print &headers"));
  activeX_ = new wxCheckBox(this, IdOf(1251), Text("&Use ActiveX"));
  for (wxCheckBox* box : {draft_, headers_, activeX_}) left->Add(box, 0, wxALL, 4);
  copies_ = AddCopiesRow(*this, *left);
  columns->Add(left, 1, wxALL, 8);

  columns->Add(PrintOptionButtons(*this, CPrintText::ToolTips(), [this] { OnPrint(); }), 0, wxALL, 8);

  const std::pair<wxWindow*, int> tipped[] = {
      {copies_, IDC_COPIES}, {headers_, IDC_PRINT_HEADERS}, {draft_, 3611},      {activeX_, 1251},
      {tab_, 3613},          {font_, 3612},                 {papers_[0], 3623}, {papers_[1], 3624},
      {layouts_[0], 3616},   {layouts_[1], 3617},           {layouts_[2], 3618}};
  for (const auto& [control, id] : tipped) TipFor(*control, id);
  // The list holds the labels and box frames too, so a shut group is greyed as a whole. The draft
  // box stays out of it, or the user could not clear it again; the copies field and the ActiveX
  // box do not follow these options either.
  options_ = {paper->GetStaticBox(), fontLabel, tabLabel, layout->GetStaticBox(), font_, papers_[0], papers_[1],
              headers_, tab_, layouts_[0], layouts_[1], layouts_[2]};

  // The click is passed on before Print is pressed because the answer decides which controls take
  // input. FollowOptions has to come second, as it reads m_bOptionsEnabled from the same object.
  draft_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    choices_.OnDraftOutputClicked(draft_->GetValue());
    FollowOptions();
  });
  SetSizerAndFit(columns);
  Load();
}

void PrintTextDialog::Load() {
  font_->Clear();
  for (const std::string& name : choices_.m_fonts) font_->Append(wxString::FromUTF8(name));
  // An empty list has no entry to select, so the stored index is used only when there are fonts.
  if (!choices_.m_fonts.empty()) font_->SetSelection(choices_.m_nFontIndex);
  tab_->Clear();
  for (const std::string& choice : choices_.m_tabChoices) tab_->Append(wxString::FromUTF8(choice));
  // The text is set after the list is rebuilt, because clearing a combo box drops its text as
  // well. It need not be one of the listed choices.
  tab_->SetValue(wxString::FromUTF8(choices_.m_strTab));
  for (int index = 0; index < 2; ++index) papers_[index]->SetValue(choices_.m_nPaperSize == index);
  for (int index = 0; index < 3; ++index) layouts_[index]->SetValue(choices_.m_nLayout == index);
  draft_->SetValue(choices_.m_bDraftOutput != 0);
  headers_->SetValue(choices_.m_bPrintHeaders != 0);
  activeX_->Enable(choices_.m_bWebViewEnabled);
  copies_->SetValue(choices_.m_nCopies);
  FollowOptions();
}

void PrintTextDialog::Save() {
  // GetSelection gives wxNOT_FOUND, which is -1, when no font is selected, so an empty font list
  // stores -1 as the index.
  choices_.m_nFontIndex = font_->GetSelection();
  choices_.m_strTab = tab_->GetValue().utf8_string().substr(0, 2);
  // The index is written only for a button that is set; if none is, the earlier paper size stays.
  // The layout loop works the same way.
  for (int index = 0; index < 2; ++index)
    if (papers_[index]->GetValue()) choices_.m_nPaperSize = index;
  for (int index = 0; index < 3; ++index)
    if (layouts_[index]->GetValue()) choices_.m_nLayout = index;
  choices_.m_bDraftOutput = draft_->GetValue() ? 1 : 0;
  choices_.m_bPrintHeaders = headers_->GetValue() ? 1 : 0;
  choices_.m_nCopies = copies_->GetValue();
}

void PrintTextDialog::FollowOptions() {
  for (wxWindow* control : options_) control->Enable(choices_.m_bOptionsEnabled);
}

void PrintTextDialog::OnPrint() {
  Save();
  PrintIfInRange(*this, choices_, "Print Text");
}

int RunPrintTextDialog(wxWindow* parent, CPrintText& choices) {
  return RunPrintOptionDialog<PrintTextDialog>(parent, choices);
}

}  // namespace harrowg9
