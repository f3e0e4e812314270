#pragma once
// The sheet that runs the system's wizards: an ordered set of pages shown one at a time with
// Back, Next, Finish, Cancel and Help. The sheet keeps the navigation and the buttons' state and
// calls the pages' operations at their moments; a window (WizardWindow) shows it.
//
// Next: the page's OnWizardNext, then its OnKillActive, then the target page's OnSetActive.
// Back: the page's OnWizardBack, then the target's OnSetActive; nothing is checked or stored.
// Finish: OnWizardFinish; the wizard ends with ID_WIZFINISH unless the page refuses.
// Cancel (also Escape and the close box): OnQueryCancel, then OnReset of every page shown; the
// wizard ends with IDCANCEL unless the page refuses.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/my_page.h"
#include "controls/wizard_buttons.h"
#include "controls/wizard_window.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// The program's icon as a resource id, the icon the wizards carry.
constexpr platform::UINT kProgramIconId = 128;

class CMySheet {
 public:
  // The caption comes from the string table; the system's wizards pass 48315.
  CMySheet(platform::UINT captionId, platform::HWND parent = 0, platform::UINT startPage = 0);
  virtual ~CMySheet();
  CMySheet(const CMySheet&) = delete;
  CMySheet& operator=(const CMySheet&) = delete;

  // The window title (each wizard names itself: 48457, 48500, 65531).
  void SetCaption(platform::UINT stringId);
  const std::string& Caption() const { return caption_; }
  platform::HWND ParentWindow() const { return parent_; }
  // The icon of the window and of its header band, a resource id given before DoModal (the
  // system's wizards give kProgramIconId); 0, the default, for none.
  void SetIcon(platform::UINT iconId) { iconId_ = iconId; }
  platform::UINT GetIconId() const { return iconId_; }

  // Pages may be added and removed while the wizard runs. Removing the shown page shows the
  // page now at its place (or the one before it).
  void AddPage(CMyPage* page);
  void RemovePage(CMyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CMyPage* GetPage(int index) const;
  int GetPageIndex(const CMyPage* page) const;
  CMyPage* GetActivePage() const { return GetPage(active_); }
  int GetActiveIndex() const { return active_; }
  // Leaves the shown page (its OnKillActive may refuse) and shows another. FALSE: nothing moved.
  platform::BOOL SetActivePage(int index);
  platform::BOOL SetActivePage(CMyPage* page);

  // Which of Back, Next and Finish are enabled (PSWIZB_* bits; 0 for none). With PSWIZB_FINISH
  // or PSWIZB_DISABLEDFINISH, Finish takes Next's place.
  void SetWizardButtons(platform::DWORD flags);
  platform::DWORD GetWizardButtons() const { return buttons_; }
  // A button's label (PSWIZB_BACK, _NEXT, _FINISH or _CANCEL).
  void SetButtonText(platform::DWORD button, const std::string& text);
  std::string GetButtonText(platform::DWORD button) const;

  // Runs the wizard: ID_WIZFINISH when finished, IDCANCEL when cancelled, -1 when it could not
  // run (no window for it, as without a display; no pages; the first page refused).
  int DoModal();

  // What the window's buttons do.
  void PressBack();
  void PressNext();
  void PressFinish();
  void PressCancel();
  void PressHelp();

  using WindowFactory = std::function<std::unique_ptr<WizardWindow>(CMySheet& sheet)>;
  // Installed by the GUI front end; returns the factory it replaces.
  static WindowFactory SetWindowFactory(WindowFactory factory);

 private:
  // The page a Back or Next answer leads to from the shown page; -1 for none.
  int TargetOf(platform::LRESULT answer, int step) const;
  platform::BOOL ShowPageAt(int index);
  void DetachPage(CMyPage& page);

  std::string caption_;
  platform::HWND parent_;
  int startPage_;
  platform::UINT iconId_ = 0;
  std::vector<CMyPage*> pages_;
  int active_ = -1;
  platform::DWORD buttons_ = 0;
  std::string buttonTexts_[4];
  std::unique_ptr<WizardWindow> window_;
};

}  // namespace harrowg9
