/*
 * Filters typed characters before the text control sees them; only skipped events go on.
 */
#include "controls/gui/fa_edit.h"

#include "controls/name_edit_rules.h"
#include "platform/ui/message_beep.h"

namespace harrowg9 {

CFAEdit::CFAEdit(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
    : wxTextCtrl(parent, id, wxEmptyString, position, size) {
  Bind(wxEVT_CHAR, &CFAEdit::OnChar, this);
}

void CFAEdit::OnChar(wxKeyEvent& event) {
  // Keys without a Unicode character are tested as 0.
  const int character = event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey()) : 0;
  if (IsRefusedNameCharacter(character)) {
    platform::MessageBeep(0);
    return;
  }
  event.Skip();
}

}  // namespace harrowg9
