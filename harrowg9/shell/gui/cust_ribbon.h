#pragma once
// The main window's command ribbon: the application button with its menu at the left of the
// category tabs, the ribbon of five categories (wx's ribbon), the buttons right of the tabs and
// the quick-access toolbar above or below. Every button and menu entry sends its command
// through `send`; whether each is enabled or checked is asked of `isEnabled` and `isChecked`
// while the window is idle. The content is the shell's (ribbon_content.h).
#include <functional>
#include <memory>
#include <vector>

#include <wx/panel.h>

#include "harrowg9/shell/quick_access_state.h"
#include "harrowg9/shell/ribbon_content.h"

class wxRibbonBar;
class wxBoxSizer;
class wxMenu;

namespace harrowg9 {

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
  // The application menu under its button (F10 and Alt+F too).
  void ShowApplicationMenu();
  const QuickAccessState& QuickAccess() const { return quickAccess_; }
  wxRibbonBar* Bar() const { return bar_; }

 private:
  void BuildRibbon();
  void BuildQuickAccessRow();
  void ShowQuickAccessMenu(wxWindow* anchor);
  void ToggleQuickAccessCommand(platform::UINT command);
  void SetMinimized(bool minimized);
  void Arrange();
  std::unique_ptr<wxMenu> MakeMenu(const std::vector<RibbonMenuEntry>& entries);
  std::string LabelOf(platform::UINT command) const;

  RibbonCommandRules rules_;
  RibbonContent content_;
  QuickAccessState quickAccess_;
  wxBoxSizer* sizer_ = nullptr;
  wxWindow* applicationButton_ = nullptr;
  wxRibbonBar* bar_ = nullptr;
  wxPanel* topRow_ = nullptr;
  wxPanel* quickAccessRow_ = nullptr;
};

}  // namespace harrowg9
