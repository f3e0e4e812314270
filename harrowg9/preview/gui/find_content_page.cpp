/*
 * Builds the find dialog, fills it from the stored choices and history, and stores it again on OK.
 * AskFindText drives it for one view: it copies the tool bar edit's text into the settings block,
 * runs the dialog, and after OK copies the stored text back into the edit. The settings block
 * links edit and dialog, so the page has to be stored before the dialog closes.
 */
#include "harrowg9/preview/gui/find_content_page.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/preview_host.h"
#include "common/resource_strings.h"
#include "controls/help_topic.h"
#include "harrowg9/preview/find_settings.h"
#include "platform/gui/command_ids.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kSheetTitle = 65129;
constexpr platform::UINT kGeneralHelpTopic = 36;
constexpr platform::UINT kSheetHelpTopic = 46;

void AddTip(wxWindow* control, platform::UINT id) { control->SetToolTip(wxString::FromUTF8(LoadResString(id))); }

}  // namespace

CFindContentPage::CFindContentPage(wxWindow* parent, Caller caller)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(LoadResString(kSheetTitle))), caller_(caller) {
  const FindChoices choices = LoadFindChoices();
  auto* sheet = new wxNotebook(this, wxID_ANY);
  auto* page = new wxPanel(sheet, platform::WxIdFromDesigned(kTemplateId));
  sheet->AddPage(page, wxString::FromUTF8(LoadResString(kSheetTitle)));

  text_ = new wxComboBox(page, platform::WxIdFromDesigned(IDC_FIND_TEXT), "", wxDefaultPosition, wxSize(260, -1));
  for (const std::string& entry : FindHistory()) text_->Append(wxString::FromUTF8(entry));
  wholeWord_ = new wxCheckBox(page, platform::WxIdFromDesigned(IDC_WHOLE_WORD), "Match &whole word only");
  matchCase_ = new wxCheckBox(page, platform::WxIdFromDesigned(IDC_MATCH_CASE), "Match c&ase");
  // wxRB_GROUP starts a new radio group here and the next button joins it, so choosing one clears
  // the other.
  exact_ = new wxRadioButton(page, platform::WxIdFromDesigned(IDC_EXACT), "E&xact match", wxDefaultPosition,
                             wxDefaultSize, wxRB_GROUP);
  withErrors_ = new wxRadioButton(page, platform::WxIdFromDesigned(IDC_WITH_ERRORS), "Match with &errors");
  searchComment_ = new wxCheckBox(page, platform::WxIdFromDesigned(IDC_SEARCH_COMMENT), "Search Co&mment");
  AddTip(text_, 65231);
  AddTip(wholeWord_, 65232);
  AddTip(matchCase_, 65233);
  AddTip(searchComment_, 65234);
  AddTip(withErrors_, 65235);
  AddTip(exact_, 65236);

  wholeWord_->SetValue(choices.wholeWord);
  matchCase_->SetValue(choices.matchCase);
  exact_->SetValue(!choices.approximate);
  withErrors_->SetValue(choices.approximate);
  // SetValue on a radio button sends no event, so the whole-word box has to be matched to the
  // loaded choice by hand.
  SyncWholeWord();

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(page, wxID_ANY, "Fi&nd what:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  column->Add(text_, 0, wxEXPAND | wxALL, 8);
  for (wxWindow* control : std::initializer_list<wxWindow*>{wholeWord_, matchCase_, exact_, withErrors_, searchComment_})
    column->Add(control, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
  page->SetSizer(column);

  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(sheet, 1, wxEXPAND | wxALL, 6);
  outer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(outer);

  // Bound after the history is filled, so only changes from here on count as an edit of the text.
  text_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { textChanged_ = true; });
  exact_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SyncWholeWord(); });
  withErrors_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SyncWholeWord(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    ShowHelpTopic(caller_ == kGeneralView ? kGeneralHelpTopic : kSheetHelpTopic);
  }, wxID_HELP);
  // The hook sees a key before the focused control does; without Skip, Enter, Escape and typing
  // would not get through.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_F1) {
      ShowHelpTopic(caller_ == kGeneralView ? kGeneralHelpTopic : kSheetHelpTopic);
      return;
    }
    event.Skip();
  });
  text_->SetFocus();
}

// Whole-word matching can be chosen only with exact matching. The box is greyed but keeps its
// tick, and OnOk stores that tick even while it is grey.
void CFindContentPage::SyncWholeWord() { wholeWord_->Enable(!withErrors_->GetValue()); }

void CFindContentPage::OnOk() {
  FindChoices choices;
  choices.wholeWord = wholeWord_->GetValue();
  choices.matchCase = matchCase_->GetValue();
  choices.approximate = withErrors_->GetValue();
  choices.searchComment = searchComment_->GetValue();
  std::vector<std::string> listed;
  for (unsigned index = 0; index < text_->GetCount(); ++index) listed.push_back(text_->GetString(index).utf8_string());
  // The selection is wxNOT_FOUND (-1) when no history entry is chosen.
  StoreFindPage(text_->GetValue().utf8_string(), choices, listed, text_->GetSelection(), textChanged_);
  EndModal(wxID_OK);
}

bool AskFindText(wxWindow* parent, wxTextCtrl* edit, CFindContentPage::Caller caller) {
  ViewerSettingsBlock* settings = PreviewHost().settings;
  if (settings != nullptr && edit != nullptr) CopyFindText(settings->FindText, edit->GetValue().utf8_string());
  CFindContentPage page(parent, caller);
  // Without a settings block the page still opens, but even OK gives false, as there is no stored
  // text to hand back.
  if (page.ShowModal() != wxID_OK || settings == nullptr) return false;
  // ChangeValue, unlike SetValue, sends no text event, so the edit's handlers do not take this for
  // typing.
  if (edit != nullptr) edit->ChangeValue(wxString::FromUTF8(settings->FindText));
  return true;
}

}  // namespace harrowg9
