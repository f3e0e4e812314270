/*
 * Turns a window message into coloured text in a read-only log: the constructor ties
 * UM_RUN_LOG_LINE to OnAppendLine, which takes the text pointer and the colour from the two
 * message parameters.
 */
#include "controls/gui/rich_edit_ctrl_gs.h"

#include "controls/control_messages.h"
#include "platform/draw/gdi_types.h"
#include "platform/gui/window_binding.h"

namespace harrowg9 {

using namespace platform;

CRichEditCtrlGS::CRichEditCtrlGS(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
    : wxTextCtrl(parent, id, wxEmptyString, position, size, wxTE_MULTILINE | wxTE_RICH2 | wxTE_READONLY) {
  SetWindowMessageHandler(this, UM_RUN_LOG_LINE,
                          [this](WPARAM wParam, LPARAM lParam) { return OnAppendLine(wParam, lParam); });
}

LRESULT CRichEditCtrlGS::OnAppendLine(WPARAM wParam, LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(wParam);
  if (text == nullptr) return 0;
  const auto colour = static_cast<COLORREF>(lParam);
  // The default style applies only to text added afterwards, so it is set before AppendText and
  // earlier lines keep their colours.
  SetDefaultStyle(wxTextAttr(wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour))));
  AppendText(wxString::FromUTF8(text));
  ShowPosition(GetLastPosition());
  return 0;
}

}  // namespace harrowg9
