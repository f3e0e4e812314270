#pragma once
// The edit for names typed into the search dialog: characters a name list cannot hold are
// refused with a beep and never reach the text.
#include <wx/textctrl.h>

namespace harrowg9 {

class CFAEdit : public wxTextCtrl {
 public:
  CFAEdit(wxWindow* parent, int id, const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

 private:
  void OnChar(wxKeyEvent& event);
};

}  // namespace harrowg9
