/*
 * Builds option page controls on one panel and keeps three lists of functions: loads, saves and
 * adjustments. Each bound control adds a load and a save that hold a reference to a member of the
 * page's holder, so the holder must outlive the window. Change ties them together: the controls
 * are saved, a handler edits the members, and everything is loaded again. Pages build all controls
 * first; Load then fills them.
 */
#include "harrowg9/dialogs/gui/designed_page_window.h"

#include <wx/valtext.h>

#include <algorithm>
#include <charconv>
#include <climits>

#include "platform/base/display_path.h"
#include "platform/gui/command_ids.h"

namespace harrowg9 {

using platform::DialogRect;
using platform::WxIdFromDesigned;

// The panel is a child of parent, which destroys it, so the class keeps a plain pointer.
DesignedPageWindow::DesignedPageWindow(wxWindow& parent, int cx, int cy) : panel_(new wxPanel(&parent)) {
  panel_->SetSize(platform::DialogSizeToPixels(*panel_, cx, cy));
  panel_->SetMinSize(panel_->GetSize());
}

// Adjustments wait until all loads are done, because they may read other members or controls;
// Spin's reads the text of its edit.
void DesignedPageWindow::Load() {
  for (auto& load : loads_) load();
  for (auto& adjust : adjusts_) adjust();
}

void DesignedPageWindow::Save() {
  for (auto& save : saves_) save();
}

// Both functions must be callable: Load and Save call them unchecked, and an empty std::function
// throws.
void DesignedPageWindow::Bind(std::function<void()> load, std::function<void()> save) {
  loads_.push_back(std::move(load));
  saves_.push_back(std::move(save));
}

// The Save comes first so that the handler sees what the user has just entered, and so that no
// older control state overwrites what the handler sets.
void DesignedPageWindow::Change(const std::function<void()>& handler) {
  Save();
  handler();
  Load();
}

void DesignedPageWindow::OnClick(wxWindow& control, std::function<void()> handler) {
  const auto run = [this, handler = std::move(handler)](wxCommandEvent& event) {
    // Lets handlers bound earlier to the same control still see the click.
    event.Skip();
    Change(handler);
  };
  if (dynamic_cast<wxRadioButton*>(&control))
    control.Bind(wxEVT_RADIOBUTTON, run);
  else if (dynamic_cast<wxCheckBox*>(&control))
    control.Bind(wxEVT_CHECKBOX, run);
  else
    control.Bind(wxEVT_BUTTON, run);
}

void DesignedPageWindow::ShowControl(int id, bool shown) {
  // An id with no control on the page is passed over quietly.
  if (wxWindow* control = Control(id)) control->Show(shown);
}

void DesignedPageWindow::EnableControl(int id, bool enabled) {
  if (wxWindow* control = Control(id)) control->Enable(enabled);
}

wxStaticText* DesignedPageWindow::Label(int id, const char* text, const DialogRect& rect) {
  return Place(new wxStaticText(panel_, WxIdFromDesigned(id), wxString::FromUTF8(text)), rect);
}

wxStaticBox* DesignedPageWindow::Group(int id, const char* text, const DialogRect& rect) {
  return Place(new wxStaticBox(panel_, WxIdFromDesigned(id), wxString::FromUTF8(text)), rect);
}

wxCheckBox* DesignedPageWindow::Check(int id, const char* text, const DialogRect& rect, int& member) {
  auto* check = Place(new wxCheckBox(panel_, WxIdFromDesigned(id), wxString::FromUTF8(text)), rect);
  // Any nonzero member shows as checked and is saved as 1, so a 5 becomes 1 after a Load and a
  // Save.
  Bind([check, &member] { check->SetValue(member != 0); }, [check, &member] { member = check->GetValue() ? 1 : 0; });
  return check;
}

wxCheckBox* DesignedPageWindow::HiddenCheck(int id, const char* text, const DialogRect& rect) {
  auto* check = Place(new wxCheckBox(panel_, WxIdFromDesigned(id), wxString::FromUTF8(text)), rect);
  check->Hide();
  return check;
}

std::vector<wxRadioButton*> DesignedPageWindow::Radios(int& member, std::initializer_list<RadioChoice> choices) {
  std::vector<wxRadioButton*> buttons;
  for (const RadioChoice& choice : choices) {
    // The first button opens a new group and the later ones join it. Member values follow the
    // order of the choices, not their ids, and a hidden choice still takes up an index.
    auto* button = new wxRadioButton(panel_, WxIdFromDesigned(choice.id), wxString::FromUTF8(choice.text),
                                     wxDefaultPosition, wxDefaultSize, buttons.empty() ? wxRB_GROUP : 0);
    Place(button, choice.rect);
    if (choice.hidden) button->Hide();
    buttons.push_back(button);
  }
  // The toolkit keeps one button of a group checked: an unseen last button stands for "none".
  auto* none = new wxRadioButton(panel_, wxID_ANY, "");
  none->Hide();
  Bind(
      [buttons, none, &member] {
        // With three buttons, 0 to 2 check a button, while -1 or 3 checks the unseen one.
        if (member >= 0 && member < static_cast<int>(buttons.size()))
          buttons[static_cast<std::size_t>(member)]->SetValue(true);
        else
          none->SetValue(true);
      },
      [buttons, &member] {
        member = -1;
        for (std::size_t i = 0; i < buttons.size(); ++i)
          if (buttons[i]->GetValue()) member = static_cast<int>(i);
      });
  return buttons;
}

wxTextCtrl* DesignedPageWindow::Text(int id, const DialogRect& rect, std::string& member, long style) {
  auto* text = Place(new wxTextCtrl(panel_, WxIdFromDesigned(id), "", wxDefaultPosition, wxDefaultSize, style), rect);
  // ChangeValue sends no text event, so a Load does not set off handlers that react to typing.
  Bind([text, &member] { text->ChangeValue(wxString::FromUTF8(member)); },
       [text, &member] { member = text->GetValue().utf8_string(); });
  return text;
}

wxTextCtrl* DesignedPageWindow::PathText(int id, const DialogRect& rect, std::string& member,
                                         std::function<bool()> onServer) {
  auto* text = Place(new wxTextCtrl(panel_, WxIdFromDesigned(id), ""), rect);
  // Reads the edit back as a path, choosing the server or local conversion at each call, since the
  // answer of onServer can change while the page is open. Without onServer the path is local.
  const auto held = [text, &member, onServer] {
    return platform::FromEditedDisplayPath(
        text->GetValue().utf8_string(), member,
        onServer && onServer() ? platform::FromDisplayServerPath : platform::FromDisplayPath);
  };
  // Text that already stands for the member stays as typed, so a Load between two keys (a page
  // that reacts to each one) never rewrites what the user is typing.
  Bind(
      [text, &member, held] {
        if (held() != member) text->ChangeValue(wxString::FromUTF8(platform::ToDisplayPath(member)));
      },
      [&member, held] { member = held(); });
  return text;
}

namespace {

// Reads the leading number of a text: "12a" gives 12, "" gives 0 and "99999999999" gives INT_MAX.
int NumberOf(const wxString& text) {
  const std::string digits = text.utf8_string();
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc::result_out_of_range) return INT_MAX;
  return end == digits.data() ? 0 : value;
}

}  // namespace

wxTextCtrl* DesignedPageWindow::Number(int id, const DialogRect& rect, int& member) {
  auto* text = Place(new wxTextCtrl(panel_, WxIdFromDesigned(id), "", wxDefaultPosition, wxDefaultSize, 0,
                                    wxTextValidator(wxFILTER_DIGITS)),
                     rect);
  Bind([text, &member] { text->ChangeValue(wxString::Format("%d", member)); },
       [text, &member] { member = NumberOf(text->GetValue()); });
  return text;
}

wxSpinButton* DesignedPageWindow::Spin(int id, const DialogRect& rect, wxTextCtrl& buddy, int minimum, int maximum) {
  auto* spin = Place(new wxSpinButton(panel_, WxIdFromDesigned(id), wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL),
                     rect);
  // The toolkit's arrows and the number's field need more room than the template gives them: a
  // field squeezed below its own height cuts its digits. Both take the taller of their heights,
  // centred on the designed row.
  const int height = std::max({buddy.GetSize().y, buddy.GetBestSize().y, spin->GetBestSize().y});
  // Worked out before the edit is resized, while its old height is still known. An edit at y 100
  // with height 20 that needs 26 moves to 97, growing by 3 at each end.
  const int top = buddy.GetPosition().y - (height - buddy.GetSize().y) / 2;
  buddy.SetSize(buddy.GetPosition().x, top, buddy.GetSize().x, height);
  spin->SetSize(spin->GetPosition().x, top, std::max(spin->GetSize().x, spin->GetBestSize().x), height);
  spin->SetRange(minimum, maximum);
  // SetValue, unlike ChangeValue, sends a text event, so a page listening to the edit also learns
  // of a step by arrow.
  spin->Bind(wxEVT_SPIN, [spin, &buddy](wxSpinEvent&) { buddy.SetValue(wxString::Format("%d", spin->GetValue())); });
  // Load fills the edit without a text event, so the arrows must be brought in line here as well.
  AfterLoad([spin, &buddy, minimum, maximum] {
    spin->SetValue(std::clamp(NumberOf(buddy.GetValue()), minimum, maximum));
  });
  buddy.Bind(wxEVT_TEXT, [spin, &buddy, minimum, maximum](wxCommandEvent& event) {
    event.Skip();
    // Only the arrows are clamped; the edit keeps what was typed, and the next step starts from
    // the clamped number.
    spin->SetValue(std::clamp(NumberOf(buddy.GetValue()), minimum, maximum));
  });
  return spin;
}

wxButton* DesignedPageWindow::Button(int id, const char* text, const DialogRect& rect, std::function<void()> onClick) {
  auto* button = Place(new wxButton(panel_, WxIdFromDesigned(id), wxString::FromUTF8(text)), rect);
  // Runs the handler alone, with no Save or Load around it; a handler that changes members must
  // call Change itself.
  button->Bind(wxEVT_BUTTON, [onClick = std::move(onClick)](wxCommandEvent&) { onClick(); });
  return button;
}

std::vector<std::size_t> SelectedRows(const wxListCtrl& list) {
  std::vector<std::size_t> rows;
  // The search starts after the given row, so -1 begins at the top; a result of -1 ends the loop.
  for (long row = list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
       row = list.GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    rows.push_back(static_cast<std::size_t>(row));
  return rows;
}

}  // namespace harrowg9
