#pragma once
// The main window's command ribbon: the application button with its menu at the left of the
// category tabs, the ribbon of five categories (wx's ribbon), the buttons right of the tabs and
// the quick-access toolbar above or below; key tips reach them all from the keyboard
// (ribbon_key_tips_window.h). Every button and menu entry sends its command
// through `send`; whether each is enabled or checked is asked of `isEnabled` and `isChecked`
// while the window is idle. The content is the shell's (ribbon_content.h).
#include <functional>
#include <memory>
#include <vector>

#include <wx/panel.h>

#include "harrowg9/shell/gui/ribbon_key_tips_window.h"
#include "harrowg9/shell/quick_access_state.h"
#include "harrowg9/shell/ribbon_content.h"

class wxRibbonBar;
class wxRibbonButtonBar;
class wxBoxSizer;
class wxMenu;

namespace harrowg9 {

class TabbedRibbonBar;

struct RibbonCommandRules {
  std::function<void(platform::UINT command)> send;
  std::function<bool(platform::UINT command)> isEnabled;
  std::function<bool(platform::UINT command)> isChecked;
  std::function<bool(platform::UINT command)> isCheckable;
  // The ribbon's height changed (minimised, toolbar moved): the frame lays itself out again.
  std::function<void()> relayout;
};

class CCustRibbon : public wxPanel {
 public:
  CCustRibbon(wxWindow* parent, RibbonCommandRules rules, int osClass);

  // The ribbon drawn in a look (application_looks.h).
  void ApplyLook(int lookId);
  void SaveQuickAccessState() const;
  ~CCustRibbon() override;

  // The application menu under its button.
  void ShowApplicationMenu();
  const QuickAccessState& QuickAccess() const { return quickAccess_; }
  wxRibbonBar* Bar() const;
  const RibbonKeyTips& KeyTips() const { return *keyTips_; }

 private:
  void BuildRibbon();
  void BuildQuickAccessRow();
  void ShowQuickAccessMenu(wxWindow* anchor);
  void ToggleQuickAccessCommand(platform::UINT command);
  void SetMinimized(bool minimized);
  void Arrange();
  void PaintPastBar();
  // `pictureSize` 0: entries without pictures.
  std::unique_ptr<wxMenu> MakeMenu(const std::vector<RibbonMenuEntry>& entries, int pictureSize = 0);
  std::string LabelOf(platform::UINT command) const;
  std::vector<KeyTipTarget> FirstRowKeyTips();
  std::vector<KeyTipTarget> CategoryKeyTips(std::size_t category);
  // A key tip's press of a button: its command, or its menu under it.
  void PressButton(const RibbonButton& button, wxRibbonButtonBar& buttons, int id);

  // Where each category's buttons stand: the button bar and the id in it.
  struct PlacedButton {
    const RibbonButton* button;
    wxRibbonButtonBar* buttons;
    int id;
  };

  RibbonCommandRules rules_;
  RibbonContent content_;
  QuickAccessState quickAccess_;
  wxBoxSizer* sizer_ = nullptr;
  wxWindow* applicationButton_ = nullptr;
  TabbedRibbonBar* bar_ = nullptr;
  std::vector<std::vector<PlacedButton>> placed_;
  std::vector<wxWindow*> tabRowControls_;
  wxPanel* quickAccessRow_ = nullptr;
  std::vector<wxWindow*> quickAccessButtons_;  // the shown commands', then the drop-down's
  std::unique_ptr<RibbonKeyTips> keyTips_;
};

}  // namespace harrowg9
