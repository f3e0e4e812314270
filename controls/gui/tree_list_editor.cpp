/*
 * Runs one edit box or combo box at a time over the owner window and reports what happens in it as
 * WM_COMMAND messages. Create makes a hidden editor of the wanted kind, Show fills, places and
 * focuses it, and Text and Choice read the result. Events pass through the handlers set in Bind to
 * Tell, which sends the code to the owner; messages sent to the editor's handle go to Pass
 * instead. Handlers compare their editor with editor_, so a replaced one no longer reports.
 */
#include "controls/gui/tree_list_editor.h"

#include <algorithm>

#include <wx/combobox.h>
#include <wx/control.h>
#include <wx/textctrl.h>

#include "controls/tree_list_messages.h"
#include "platform/draw/gdi_objects.h"
#include "platform/gui/font_conversion.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

using namespace platform;

TreeListEditor::TreeListEditor(wxWindow& owner) : owner_(owner), ownerHandle_(WindowHandleOf(&owner)) {}

// The event and message handlers capture this object, so the editor must not outlive it.
TreeListEditor::~TreeListEditor() { Destroy(); }

void TreeListEditor::Destroy() {
  if (editor_ == nullptr) return;
  // The old editor says nothing more: its lost focus is no end of an edit.
  wxWindow* old = editor_;
  // Cleared before the window goes, so that a focus event raised by the destruction fails the
  // handler's comparison with editor_.
  editor_ = nullptr;
  entry_ = nullptr;
  old->Destroy();
}

HWND TreeListEditor::Create(int kind) {
  Destroy();
  kind_ = kind;
  if (kind == 0) {
    auto* box = new wxTextCtrl(&owner_, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_PROCESS_ENTER | wxBORDER_SIMPLE);
    editor_ = box;
    // The same control is held twice: editor_ for window calls, entry_ for the text calls that
    // wxTextCtrl and wxComboBox share.
    entry_ = box;
  } else {
    const long style = kind == 1 ? wxCB_DROPDOWN : wxCB_READONLY;
    auto* combo = new wxComboBox(&owner_, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                 style | wxTE_PROCESS_ENTER);
    editor_ = combo;
    entry_ = combo;
  }
  // The earlier combo box may have gone while its list was open, without a close-up event to reset
  // this.
  dropped_ = false;
  editor_->Hide();
  Bind(editor_);
  const HWND handle = WindowHandleOf(editor_);
  for (const UINT message : {WM_CHAR, WM_CUT, WM_COPY, WM_PASTE}) {
    SetWindowMessageHandler(editor_, message, [this, message](WPARAM wParam, LPARAM) {
      Pass(message, wParam);
      return 0;
    });
  }
  return handle;
}

void TreeListEditor::Bind(wxWindow* editor) {
  editor->Bind(wxEVT_KEY_DOWN, [this, editor](wxKeyEvent& event) {
    if (editor != editor_) return event.Skip();
    switch (event.GetKeyCode()) {
      case WXK_RETURN:
      case WXK_NUMPAD_ENTER:
        // Return and Escape are not skipped, so the control doesn't also act on them itself.
        Tell(kEditorReturn);
        return;
      case WXK_ESCAPE:
        Tell(kEditorEscape);
        return;
      case WXK_DOWN:
        // The first VK_DOWN opens a combo box's list; in the open list it moves.
        if (auto* combo = dynamic_cast<wxComboBox*>(editor); combo != nullptr && !dropped_) {
          combo->Popup();
          return;
        }
        break;
      default:
        break;
    }
    event.Skip();
  });
  editor->Bind(wxEVT_TEXT_ENTER, [this, editor](wxCommandEvent&) {
    if (editor == editor_) Tell(kEditorReturn);
  });
  editor->Bind(wxEVT_TEXT, [this, editor](wxCommandEvent&) {
    if (editor == editor_) Tell(kind_ == 0 ? EN_CHANGE : CBN_EDITCHANGE);
  });
  editor->Bind(wxEVT_COMBOBOX, [this, editor](wxCommandEvent&) {
    if (editor == editor_) Tell(CBN_SELCHANGE);
  });
  // The open state decides two things: whether the Down key opens the list or moves in it, and
  // whether a lost focus counts as the end of the edit.
  editor->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) { dropped_ = true; });
  editor->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) { dropped_ = false; });
  editor->Bind(wxEVT_KILL_FOCUS, [this, editor](wxFocusEvent& event) {
    event.Skip();
    // Focus passing inside a combo box, or leaving an editor already put away, ends nothing.
    const wxWindow* next = event.GetWindow();
    if (editor != editor_ || !editor->IsShown() || dropped_ ||
        (next != nullptr && editor->IsDescendant(const_cast<wxWindow*>(next))))
      return;
    Tell(kind_ == 0 ? EN_KILLFOCUS : CBN_KILLFOCUS);
  });
}

void TreeListEditor::Tell(WORD code) {
  const HWND handle = editor_ != nullptr ? WindowHandleOf(editor_) : 0;
  // The notification code goes in the high word and the editor's id in the low word, with the
  // handle in lParam, as a Windows control tells its parent.
  SendMessage(ownerHandle_, WM_COMMAND, (static_cast<WPARAM>(code) << 16) | kEditorId, static_cast<LPARAM>(handle));
}

// Does nothing without an editor. Choices are appended to whatever the combo box holds, so a clean
// list depends on a new Create.
void TreeListEditor::Show(const RECT& place, FontHandle font, const std::string& text,
                          const std::vector<std::string>& choices, int selected) {
  if (editor_ == nullptr) return;
  LOGFONT logFont{};
  // If the font can't be read, the editor keeps the toolkit's own.
  if (GetObject(reinterpret_cast<HGDIOBJ>(font), sizeof logFont, &logFont) != 0)
    editor_->SetFont(FontFromLogFont(logFont));
  // The toolkit's frame and margins come around the room the list asked for the text, and the
  // box is centred on that room so that the text stays about where the list drew it.
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;
  auto* combo = dynamic_cast<wxComboBox*>(editor_);
  const wxSize outer =
      static_cast<wxControl*>(editor_)->GetSizeFromTextSize(width - 4, combo != nullptr ? -1 : height - 4);
  // For a room from 10 to 110 and an outer width of 112, the box starts at 10 - 6 = 4. It is never
  // placed left of 0.
  const int left = std::max(place.left - (outer.x - width) / 2, 0);
  if (combo != nullptr) {
    for (const std::string& choice : choices) combo->Append(wxString::FromUTF8(choice));
    // The drop-down list's room is the combo box's own; the box keeps its natural height.
    combo->SetSize(left, place.top + 1, std::max(outer.x, width), wxDefaultCoord);
    // ChangeValue, unlike SetValue, raises no text event, so filling the editor isn't reported as
    // a change. A drop-down list takes no free text and gets its value from the selection below.
    if (kind_ == 1) combo->ChangeValue(wxString::FromUTF8(text));
    if (selected >= 0 && selected < static_cast<int>(combo->GetCount())) combo->SetSelection(selected);
  } else {
    // The surplus height is split the same way: a box 26 high over a room of 20 starts 3 pixels
    // above it.
    editor_->SetSize(left, place.top - (outer.y - height) / 2, std::max(outer.x, width), std::max(outer.y, height));
    entry_->ChangeValue(wxString::FromUTF8(text));
  }
  entry_->SelectAll();
  editor_->Show();
  editor_->SetFocus();
}

// The window is kept, so Text and Choice can still be read until the next Create or the end of
// this object.
void TreeListEditor::Hide() {
  if (editor_ != nullptr && editor_->IsShown()) editor_->Hide();
}

std::string TreeListEditor::Text() const {
  return entry_ != nullptr ? std::string(entry_->GetValue().utf8_str()) : std::string();
}

// Gives -1 for an edit box, as for a combo box with nothing selected.
int TreeListEditor::Choice() const {
  const auto* combo = dynamic_cast<const wxComboBox*>(editor_);
  return combo != nullptr ? combo->GetSelection() : -1;
}

void TreeListEditor::Pass(UINT message, WPARAM wParam) {
  if (entry_ == nullptr) return;
  switch (message) {
    case WM_CHAR: {
      long from = 0;
      long to = 0;
      entry_->GetSelection(&from, &to);
      // With no selection both ends equal the caret position, so the character is simply inserted
      // there.
      entry_->Replace(from, to, wxString(static_cast<wchar_t>(wParam)));
      return;
    }
    case WM_CUT:
      // Clipboard work waits until the current event is handled. It is queued on the editor
      // itself, so destroying the editor drops the pending call along with the entry it would use.
      editor_->CallAfter([entry = entry_] { entry->Cut(); });
      return;
    case WM_COPY:
      editor_->CallAfter([entry = entry_] { entry->Copy(); });
      return;
    case WM_PASTE:
      editor_->CallAfter([entry = entry_] { entry->Paste(); });
      return;
    default:
      return;
  }
}

}  // namespace harrowg9
