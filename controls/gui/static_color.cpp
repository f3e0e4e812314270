/*
 * Shows a static text in one of two colours, picked by the hover flag; the constructor and
 * SetHover both go through ApplyColour.
 */
#include "controls/gui/static_color.h"

namespace harrowg9 {

using namespace platform;

CStaticColor::CStaticColor(wxWindow* parent, int id, const wxString& text, const wxPoint& position, const wxSize& size)
    : wxGenericStaticText(parent, id, text, position, size) {
  SetBackgroundStyle(wxBG_STYLE_SYSTEM);
  ApplyColour();
}

void CStaticColor::SetHover(bool hover) {
  hovered_ = hover;
  ApplyColour();
}

void CStaticColor::ApplyColour() {
  const COLORREF colour = hovered_ ? hover_ : normal_;
  // COLORREF holds red in its lowest byte, so 0x000000FF becomes wxColour(255, 0, 0).
  SetForegroundColour(wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
  Refresh();
}

}  // namespace harrowg9
