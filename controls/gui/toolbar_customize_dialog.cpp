/*
 * Lets the user change which rows of a bar's layout record are shown, and in what order. A
 * ToolbarCustomization starts from the rows the bar shows now and holds the working list, which
 * the two list boxes mirror. Each edit takes one path: the working list changes, Apply hands its
 * rows to the bar, and Fill rebuilds both boxes. Since the bar follows every step, closing the
 * dialog has nothing left to confirm or undo.
 */
#include "controls/gui/toolbar_customize_dialog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

#include "controls/gui/trans_tool_bar.h"
#include "controls/toolbar_customization.h"
#include "controls/control_messages.h"
#include "platform/base/string_table.h"

namespace harrowg9 {

namespace {

class ToolbarCustomizeDialog final : public wxDialog {
 public:
  explicit ToolbarCustomizeDialog(CTransToolBar& bar)
      : wxDialog(wxGetTopLevelParent(&bar), wxID_ANY, Title()),
        bar_(bar),
        list_(bar.Layout(), bar.ShownRows()) {
    available_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(180, 220));
    current_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(180, 220));
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "A&vailable buttons:"));
    left->Add(available_, 1, wxEXPAND | wxTOP, 4);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "&Current buttons:"));
    right->Add(current_, 1, wxEXPAND | wxTOP, 4);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    AddButton(buttons, "&Add", [this] { Add(); });
    AddButton(buttons, "&Remove", [this] { Remove(); });
    AddButton(buttons, "Move &Up", [this] { Move(-1); });
    AddButton(buttons, "Move &Down", [this] { Move(+1); });
    AddButton(buttons, "R&eset", [this] {
      list_.Reset();
      Apply(0);
    });
    auto* close = new wxButton(this, wxID_CANCEL, "Close");
    buttons->Add(close, 0, wxEXPAND | wxTOP, 12);
    lists->Add(left, 1, wxEXPAND | wxALL, 8);
    lists->Add(buttons, 0, wxTOP, 24);
    lists->Add(right, 1, wxEXPAND | wxALL, 8);
    SetSizerAndFit(lists);
    SetEscapeId(wxID_CANCEL);
    available_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Add(); });
    current_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Remove(); });
    Fill(0);
  }

 private:
  // Static because it runs while the base class is being built, before the members exist. The
  // title is the part of the command's text after its line feed, or the whole text if there is
  // none.
  static wxString Title() {
    const std::string text = platform::LoadResString(static_cast<platform::UINT>(ID_CUSTOMIZE_TOOLBAR));
    const std::size_t lineFeed = text.find('\n');
    return wxString::FromUTF8(lineFeed == std::string::npos ? text : text.substr(lineFeed + 1));
  }

  template <typename Action>
  void AddButton(wxBoxSizer* sizer, const char* label, Action action) {
    auto* button = new wxButton(this, wxID_ANY, label);
    // The action is captured by value, since the handler outlives this call and its parameter.
    button->Bind(wxEVT_BUTTON, [action](wxCommandEvent&) { action(); });
    sizer->Add(button, 0, wxEXPAND | wxTOP, 4);
  }

  wxString Label(int row) const {
    ToolbarButtonInfo info;
    // A row the bar can't describe still yields an empty label, so the box keeps one line per row
    // and its indexes stay in step.
    if (!bar_.OnGetButtonInfo(row, info)) return {};
    return info.style == kToolbarSeparator ? wxString("Separator") : wxString::FromUTF8(info.text);
  }

  // Rebuilds both boxes from the working list. availableRows_ is refreshed together with the left
  // box because it turns a line there back into a record row.
  void Fill(int currentSelection) {
    available_->Clear();
    availableRows_ = list_.Available();
    for (const int row : availableRows_) available_->Append(Label(row));
    current_->Clear();
    for (const int row : list_.Current()) current_->Append(Label(row));
    if (!availableRows_.empty()) available_->SetSelection(0);
    if (!list_.Current().empty())
      current_->SetSelection(std::min(currentSelection, static_cast<int>(list_.Current().size()) - 1));
  }

  void Apply(int currentSelection) {
    bar_.ShowRows(list_.Current());
    Fill(currentSelection);
  }

  void Add() {
    const int chosen = available_->GetSelection();
    if (chosen == wxNOT_FOUND) return;
    // The new row's place is the selected current line, or the end of the list when nothing is
    // selected.
    const int at = current_->GetSelection() == wxNOT_FOUND ? static_cast<int>(list_.Current().size()) : current_->GetSelection();
    list_.Add(availableRows_[static_cast<std::size_t>(chosen)], at);
    Apply(at);
  }

  void Remove() {
    const int chosen = current_->GetSelection();
    if (chosen == wxNOT_FOUND) return;
    list_.Remove(chosen);
    Apply(chosen);
  }

  void Move(int direction) {
    const int chosen = current_->GetSelection();
    if (chosen == wxNOT_FOUND) return;
    // At either end the move reports false and nothing is redrawn. Otherwise the selection follows
    // the moved row, so repeated clicks carry the same one along.
    if (direction < 0 ? list_.MoveUp(chosen) : list_.MoveDown(chosen)) Apply(chosen + direction);
  }

  CTransToolBar& bar_;
  ToolbarCustomization list_;
  std::vector<int> availableRows_;
  wxListBox* available_ = nullptr;
  wxListBox* current_ = nullptr;
};

}  // namespace

void RunToolbarCustomizeDialog(CTransToolBar& bar) {
  ToolbarCustomizeDialog dialog(bar);
  dialog.ShowModal();
  bar.SaveButtonState();
}

}  // namespace harrowg9
