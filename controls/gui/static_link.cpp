#include "controls/gui/static_link.h"

#include "platform/gui/window_binding.h"
#include "platform/process/shell_execute.h"
#include "platform/ui/message_beep.h"

namespace harrowg9 {

using namespace platform;

CStaticLink::CStaticLink(wxWindow* parent, int id, const wxString& text, const std::string& target,
                         const wxPoint& position, const wxSize& size)
    : wxGenericStaticText(parent, id, text, position, size), target_(target) {
  wxFont font = GetFont();
  font.SetUnderlined(true);
  SetFont(font);
  SetCursor(wxCursor(wxCURSOR_HAND));
  // The toolkit asked whether the window takes the focus while the base class was being built;
  // a link must, to be opened from the keyboard.
  SetCanFocus(true);
  ApplyColour();
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { OnClicked(); });
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_SPACE) {
      OnClicked();
      return;
    }
    event.Skip();
  });
}

void CStaticLink::OnClicked() {
  if (target_.empty()) target_ = GetLabel().utf8_string();
  if (!ShellExecute(WindowHandleOf(this), "open", target_)) {
    MessageBeep(0);
    return;
  }
  visited_ = true;
  ApplyColour();
}

void CStaticLink::ApplyColour() {
  const COLORREF colour = visited_ ? kVisitedColour : kLinkColour;
  SetForegroundColour(wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
  Refresh();
}

}  // namespace harrowg9
