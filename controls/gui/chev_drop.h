#pragma once
// The chevron's drop-down: a small pop-up holding copies of the buttons a band cannot show, in
// rows of four at most, kept on the screen. A copy's click goes to the target window as the
// hidden button's own command would; losing the focus or Escape closes it.
#include <vector>

#include <wx/popupwin.h>

#include "platform/base/win_types.h"

namespace harrowg9 {

class CTransToolBar;
class CGuiToolButton;

class CChevDrop : public wxPopupTransientWindow {
 public:
  explicit CChevDrop(wxWindow* owner);

  // Shows the source's buttons at `hidden` (indexes into its ButtonPlaces) with the top left at
  // the screen point `at`; nothing when there are none.
  void ShowHiddenButtons(platform::HWND target, CTransToolBar& source, const std::vector<int>& hidden, wxPoint at);
  // The copies shown, in their order.
  const std::vector<CGuiToolButton*>& Copies() const { return copies_; }

 private:
  platform::HWND target_ = 0;
  std::vector<CGuiToolButton*> copies_;
};

}  // namespace harrowg9
