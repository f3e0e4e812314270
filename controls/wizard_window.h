#pragma once
// The window of a wizard as the sheet drives it. The GUI front end installs a factory that makes
// a wx dialog (gui/wizard_dialog.h); without one, as in headless runs, a wizard cannot run.
#include <functional>

#include "controls/page_view.h"

namespace harrowg9 {

class CMyPage;

class WizardWindow {
 public:
  virtual ~WizardWindow() = default;
  // Shows the wizard modally and returns the result given to EndDialog. start() shows the first
  // page; when it fails the run ends at once with -1 and nothing is shown. The owner window is
  // disabled during the whole run, start() included, and enabled again afterwards.
  virtual int RunModal(const std::function<bool()>& start) = 0;
  // The page's controls, hidden; null when the window has none for it.
  virtual PageView* CreatePageView(CMyPage& page) = 0;
  virtual void DestroyPageView(CMyPage& page) = 0;
  // Shows the page with its header texts, hiding the one shown before.
  virtual void ShowPage(CMyPage& page) = 0;
  // The buttons' states and labels, the caption, or the shown page's header texts changed.
  virtual void UpdateButtons() = 0;
  virtual void EndDialog(int result) = 0;
};

}  // namespace harrowg9
