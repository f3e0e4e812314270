#pragma once
// Coloured text for the About dialog, on the dialog's own background.
#include <wx/generic/stattextg.h>

#include "platform/draw/gdi_types.h"

namespace harrowg9 {

class CStaticColor : public wxGenericStaticText {
 public:
  static constexpr platform::COLORREF kTextColour = platform::RGB(147, 75, 19);

  CStaticColor(wxWindow* parent, int id, const wxString& text, const wxPoint& position = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);

  void SetHover(bool hover);

 private:
  void ApplyColour();

  platform::COLORREF normal_ = kTextColour;
  platform::COLORREF hover_ = kTextColour;
  bool hovered_ = false;
};

}  // namespace harrowg9
