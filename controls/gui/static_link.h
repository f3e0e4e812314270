#pragma once
// A hyperlink for the About dialog: underlined blue text that opens its target (or its own text)
// with the desktop when clicked or when Enter or Space is pressed on it, and turns purple once
// opened. When nothing opens it beeps and stays unvisited.
#include <string>

#include <wx/generic/stattextg.h>

#include "platform/draw/gdi_types.h"

namespace harrowg9 {

class CStaticLink : public wxGenericStaticText {
 public:
  static constexpr platform::COLORREF kLinkColour = platform::RGB(0, 0, 255);
  static constexpr platform::COLORREF kVisitedColour = platform::RGB(128, 0, 128);

  CStaticLink(wxWindow* parent, int id, const wxString& text, const std::string& target = {},
              const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

  void OnClicked();
  bool Visited() const { return visited_; }
  bool AcceptsFocus() const override { return true; }

 private:
  void ApplyColour();

  bool visited_ = false;
  std::string target_;
};

}  // namespace harrowg9
